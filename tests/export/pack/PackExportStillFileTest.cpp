/*
 * Checks writeStillFile, which puts one encoded still into a staged pack and records it on the
 * run. The fixture stages a PackExportRun in a fresh temp folder, makes its pack folders and
 * prepares a hero still. Each test may change the still or the run's options before making its
 * single call. A successful write must add the file path, a manifest record, a contact-sheet cell
 * and counter increments to the run. A failed write must leave the folder and all of those
 * untouched.
 */
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "export/pack/PackExportSetup.h"
#include "export/pack/PackStillPass.h"
#include "platform/foundation/AtomicFile.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace MediaExporter;

class PackStillFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        run.project.artist = "Demo & Co.";
        run.project.sourceWidth = 320;
        run.project.sourceHeight = 180;
        openStaging(run, dir.path());
        makePackFolders(run);

        still.frame.timestamp = 65.4;
        still.frame.isHero = true;
        still.frame.lyric = "";
        still.frame.visualAction = VisualAction::performance;
        still.frame.scores.sharpness = 0.8;
        // An index of 2 appears as "003" in the file name, which is one more than the index.
        still.index = 2;
        still.picture = QImage(96, 54, QImage::Format_RGB32);
        still.picture.fill(Qt::darkCyan);
        // The record carries this source time of 65.38, while the name ("1m05s") and the contact
        // caption ("01:05.400") come from the frame's timestamp of 65.4.
        still.sourceTime = 65.38;
        // A picture taken from a saved copy is counted in savedStillFallbackCount: the count is 1
        // here, and 0 once the ordinary-still test clears this flag.
        still.savedPicture = true;
        still.appliedUpscale = StillUpscale::lanczos;
    }

    test::TempDir dir;
    PackExportRun run;
    PackStill still;
};

TEST_F(PackStillFileTest, AHeroGoesToTheHeroFolderWithItsRecordAndCell) {
    writeStillFile(run, still);
    // The name is built from the artist ("Demo & Co." becomes "demo-co"), the hero role, the
    // index, the time, "auto", the applied upscale and the picture's own 96 × 54 size.
    const fs::path expected =
        run.folder(PackFolder::heroes) / "demo-co-hero-003-1m05s-auto-lanczos-96x54.jpg";
    EXPECT_EQ(still.stillFile, expected);
    EXPECT_EQ(run.files, std::vector<fs::path>{expected});
    // Decoding the file back shows that a whole image reached disk at the picture's size.
    EXPECT_EQ(QImage(QString::fromStdString(expected.string())).size(), QSize(96, 54));
    EXPECT_EQ(run.savedStillFallbackCount, 1);
    EXPECT_EQ(run.stillFilesWritten, 1);
    EXPECT_EQ(run.done, 0); // the still's step is the pass's, later

    const FrameScores& scores = still.frame.scores;
    ASSERT_EQ(run.records.size(), 1u);
    // The record's file is relative to the pack root, under the hero folder's name, and its score
    // and reason come from the frame's own scores.
    EXPECT_EQ(run.records[0], (ExportManifestRecord{
                                  .kind = "hero_still",
                                  .file = "01_Hero_Selects/demo-co-hero-003-1m05s-auto-lanczos-96x54.jpg",
                                  .sourceTimestamp = 65.38,
                                  .duration = std::nullopt,
                                  .score = scores.overall(),
                                  .reason = scores.summaryLine(),
                                  .lyric = std::string(),
                                  .action = std::string(title(VisualAction::performance)),
                              }));
    ASSERT_EQ(run.contactImages.size(), 1u);
    EXPECT_EQ(run.contactImages[0], (ContactImage{expected, "01:05.400  " + scores.summaryLine()}));
}

TEST_F(PackStillFileTest, AnOrdinaryPngStillGoesToTheSocialLibrary) {
    still.frame.isHero = false;
    still.savedPicture = false;
    run.options.stillFormat = StillFormat::png;
    writeStillFile(run, still);
    EXPECT_EQ(still.stillFile.parent_path(), run.folder(PackFolder::stills));
    EXPECT_EQ(still.stillFile.filename(), "demo-co-still-003-1m05s-auto-lanczos-96x54.png");
    EXPECT_EQ(QImage(QString::fromStdString(still.stillFile.string())).format() != QImage::Format_Invalid,
              true);
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(run.records[0].kind, "social_still");
    EXPECT_EQ(run.savedStillFallbackCount, 0);
    EXPECT_EQ(run.stillFilesWritten, 1);
}

TEST_F(PackStillFileTest, AFailedWriteLeavesNoFileAndNoTrace) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& target)> block;
        EncodedImageWriter writer;
        bool nameTaken; // the unit writer's own file error, not the encoder's
    };
    const Case cases[] = {
        {"writer fails midway", [](const fs::path&) {},
         [](const EncodedImage&, const fs::path& to) {
             // This writer leaves a partial file at the target before it throws, so the count
             // below proves that the partial file was removed.
             writeFileAtomically(to, "half");
             throw MediaExporterError::cannotEncodeImage();
         },
         false},
        {"name taken by a folder", [](const fs::path& target) { fs::create_directories(target / "x"); },
         [](const EncodedImage& image, const fs::path& to) { writeEncodedImage(image, to); }, true},
    };
    for (const Case& c : cases) {
        const fs::path heroes = run.folder(PackFolder::heroes);
        // The hero folder is emptied for each case, so a blocking folder from one case cannot
        // affect the next.
        fs::remove_all(heroes);
        fs::create_directories(heroes);
        // Only the folder case blocks the write: it puts a non-empty directory at the exact name
        // the still would take.
        c.block(heroes / "demo-co-hero-003-1m05s-auto-lanczos-96x54.jpg");
        // The entries are counted before and after the call, blockers included, to show that the
        // failed write neither added nor removed anything.
        const auto before = std::distance(fs::recursive_directory_iterator(heroes), {});
        run.entry.writeImage = c.writer;
        if (c.nameTaken)
            EXPECT_THROW(writeStillFile(run, still), FileOperationError) << c.name;
        else
            EXPECT_THROW(writeStillFile(run, still), MediaExporterError) << c.name;
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(heroes), {}), before) << c.name;
        EXPECT_TRUE(run.files.empty());
        EXPECT_TRUE(run.records.empty());
        EXPECT_TRUE(run.contactImages.empty());
        EXPECT_EQ(run.stillFilesWritten, 0);
        EXPECT_EQ(run.savedStillFallbackCount, 0);
    }
}

} // namespace
} // namespace quillmark
