/*
 * Tests writePrintSheets, which turns each print hero that has a picture in run.printPictures into
 * three sheets (square, story, one-sheet) in the print folder. For each sheet it writes, it adds a
 * file and a manifest record, sends one progress report and raises run.done. The fixture supplies
 * a staged run with the artist "Nova Lake", a total of 20 and a recorder for reports. printHero
 * adds a hero to run.printStills and run.printStillIDs, and the tests then give it a picture keyed
 * by its id. The cases cover sheet numbering, the file-name prefix, print turned off, failed
 * sheets and a cancel between sheets.
 */
#include <filesystem>
#include <stop_token>
#include <string>

#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackStillUnitsFixture.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace MediaExporter;

class PackStillUnitsPrint : public test::PackStillUnitsFixture, public ::testing::Test {
  protected:
    // The hero goes into both the ordered list and the id set, and is returned so the test can key
    // its picture by hero.id. Its only score is a sharpness of 0.7, so the expected records use
    // scores.overall() instead of a fixed number.
    CandidateFrame printHero(double timestamp) {
        CandidateFrame hero;
        hero.id = Uuid::random();
        hero.timestamp = timestamp;
        hero.isHero = true;
        hero.isSelected = true;
        hero.scores.sharpness = 0.7;
        hero.visualAction = VisualAction::faceCloseup;
        run.printStills.push_back(hero);
        run.printStillIDs.insert(hero.id);
        return hero;
    }

    // Sheets drawn small, for the cases about names, failures and stops.
    void drawSmallSheets() {
        // The header and layout are ignored, and every sheet comes out as a 40×50 black picture,
        // so these cases do not draw full-size sheets.
        run.entry.printSheetJPEG = [](const QImage&, PrintLayout, const PrintSheetHeader&) {
            return solid(40, 50, Qt::black);
        };
    }
};

TEST_F(PackStillUnitsPrint, EachHeroWithAPictureGetsThreeSheetsNumberedByItsPlace) {
    // Starting at 5 makes the three sheets report 6/20, 7/20 and 8/20 against the fixture's total
    // of 20.
    run.done = 5;
    printHero(12.0); // its still failed: no picture, no sheets, but number 01 stays its own
    const CandidateFrame second = printHero(48.25);
    // Only the second hero gets a picture, so the pass writes exactly three sheets.
    run.printPictures[second.id] = solid(3840, 2160, Qt::darkRed);

    writePrintSheets(run);

    const fs::path folder = run.folder(PackFolder::print);
    // The layouts in the order they are written, with each one's manifest reason and pixel size.
    const struct {
        const char* layout;
        const char* reason;
        QSize size;
    } sheets[] = {{"square", "Announcement", QSize(2160, 2160)},
                  {"story", "Story", QSize(2160, 2700)},
                  {"onesheet", "One-sheet", QSize(1650, 2550)}};
    ASSERT_EQ(run.files.size(), 3u);
    ASSERT_EQ(run.records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The number 02 is the hero's place in printStills, not a count of the sheets written.
        const std::string name = std::string("nova-lake-print-02-") + sheets[i].layout + ".jpg";
        EXPECT_EQ(run.files[i], folder / name);
        EXPECT_EQ(decoded(folder / name), (Decoded{"jpeg", sheets[i].size})) << name;
        // The record carries the hero's timestamp 48.25 as its time, an empty lyric and the
        // face-closeup action title.
        const ExportManifestRecord expected{std::string("print_") + sheets[i].layout,
                                            "08_Print/" + name,
                                            48.25,
                                            std::nullopt,
                                            second.scores.overall(),
                                            sheets[i].reason,
                                            std::string(),
                                            std::string(title(VisualAction::faceCloseup))};
        EXPECT_EQ(run.records[i], expected);
    }
    EXPECT_EQ(namesIn(folder).size(), 3u);
    // Starting at 5, plus one for each of the three sheets, gives 8.
    EXPECT_EQ(run.done, 8);
    // Every sheet sends the same message, and only the fraction moves.
    EXPECT_EQ(reports, (std::vector<test::Report>{{"Writing announcement print", 6.0 / 20},
                                                  {"Writing announcement print", 7.0 / 20},
                                                  {"Writing announcement print", 8.0 / 20}}));
    // The pass uses up the pictures, so the map is empty once it returns.
    EXPECT_TRUE(run.printPictures.empty());
}

TEST_F(PackStillUnitsPrint, ThePrefixIsTheStoredArtistElseTheTitle) {
    drawSmallSheets();
    const CandidateFrame hero = printHero(1.0);
    struct Case {
        const char* artist;
        const char* song;
        const char* firstSheet;
    };
    // The artist is used when it has text. An empty artist falls back to the song. An artist of
    // only spaces and punctuation gives "quillmark" even though there is a song. With neither, the
    // prefix is "untitled-project".
    for (const Case& c : {Case{"The Example Band", "", "the-example-band-print-01-square.jpg"},
                          Case{"", "Night Drive", "night-drive-print-01-square.jpg"},
                          Case{"  !! ", "Night Drive", "quillmark-print-01-square.jpg"},
                          Case{"", "", "untitled-project-print-01-square.jpg"}}) {
        // Cleared on each pass so that files[0] is this case's first sheet.
        run.files.clear();
        run.project.artist = c.artist;
        run.project.song = c.song;
        // Put back on every pass because the previous writePrintSheets call used up the picture.
        run.printPictures[hero.id] = solid(64, 64, Qt::gray);
        writePrintSheets(run);
        ASSERT_EQ(run.files.size(), 3u) << c.artist;
        EXPECT_EQ(run.files[0].filename(), c.firstSheet);
    }
}

TEST_F(PackStillUnitsPrint, NothingIsPrintedWhenPrintIsOff) {
    // With print off, nothing is written and run.done stays 0, even though the hero has a picture.
    run.options.includePrint = false;
    const CandidateFrame hero = printHero(1.0);
    run.printPictures[hero.id] = solid(64, 64, Qt::gray);
    writePrintSheets(run);
    EXPECT_TRUE(run.files.empty());
    EXPECT_TRUE(namesIn(run.folder(PackFolder::print)).empty());
    EXPECT_EQ(run.done, 0);
}

TEST_F(PackStillUnitsPrint, AFailedSheetIsDroppedSilentlyAndTheOthersFollow) {
    // The story sheet comes out empty (its drawing failed), and the one-sheet's
    // writer leaves half a file before it fails.
    run.entry.printSheetJPEG = [](const QImage&, PrintLayout layout, const PrintSheetHeader&) {
        // The one-sheet is 60 high and the square 50, so the writer below can pick out the
        // one-sheet by the encoded height.
        return layout == PrintLayout::story ? QImage()
                                            : solid(40, layout == PrintLayout::square ? 50 : 60, Qt::black);
    };
    // Kept so that the sheets that should succeed are still written by the real writer.
    const auto realWriter = run.entry.writeImage;
    run.entry.writeImage = [&](const EncodedImage& image, const fs::path& to) {
        // Only the one-sheet is half-written before it throws, and the call to realWriter is never
        // reached.
        if (image.height == 60)
            halfWriteThenFail(image, to);
        realWriter(image, to);
    };
    const CandidateFrame hero = printHero(1.0);
    run.printPictures[hero.id] = solid(64, 64, Qt::gray);

    writePrintSheets(run);

    // The half-written one-sheet is gone and the empty story sheet never got a file, so only the
    // square remains.
    EXPECT_EQ(namesIn(run.folder(PackFolder::print)),
              (std::vector<std::string>{"nova-lake-print-01-square.jpg"}));
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(run.records[0].kind, "print_square");
    // Only the sheet that was written is counted and reported: 0 + 1 gives 1/20.
    EXPECT_EQ(run.done, 1);
    EXPECT_EQ(reports, (std::vector<test::Report>{{"Writing announcement print", 1.0 / 20}}));
}

TEST_F(PackStillUnitsPrint, ACancelStopsBeforeTheNextSheet) {
    drawSmallSheets();
    std::stop_source stop;
    run.stop = stop.get_token();
    // The stop is requested from inside the first report, so the first sheet is already on disk
    // when the next sheet's check sees it.
    run.progress = [&](const std::string& message, double fraction) {
        reports.emplace_back(message, fraction);
        stop.request_stop();
    };
    const CandidateFrame first = printHero(1.0);
    const CandidateFrame second = printHero(2.0);
    run.printPictures[first.id] = solid(64, 64, Qt::gray);
    run.printPictures[second.id] = solid(64, 64, Qt::gray);

    EXPECT_THROW(writePrintSheets(run), Cancelled);

    // Only the first hero's square exists, and the rest of its sheets and all of the second hero's
    // were never started.
    EXPECT_EQ(namesIn(run.folder(PackFolder::print)),
              std::vector<std::string>{"nova-lake-print-01-square.jpg"});
    EXPECT_EQ(run.files.size(), 1u);
    EXPECT_EQ(run.records.size(), 1u);
    EXPECT_EQ(reports.size(), 1u);
}

} // namespace
} // namespace quillmark
