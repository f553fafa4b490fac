/*
 * Tests for the pack phases that write the delivery documents: the JSON and CSV manifests, the
 * delivery notes, the transcript and action map, the contact sheet with the proof gallery, and the
 * step count reserved for the later phases. Each test fills the fixture's hand-built run and calls
 * one MediaExporter phase. It then checks the files the phase lists in run.files, the progress
 * reports with the counter at each, and the text left in the delivery or proofs folder. The
 * counter run.done is not reset between calls within one test, so later reports continue from
 * where earlier calls left it.
 */
#include <clocale>
#include <locale>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/pack/PackDeliveryDocuments.h"
#include "export/pack/PackLaterSteps.h"
#include "export/pack/PackManifests.h"
#include "export/pack/PackPhasesFixture.h"
#include "export/pack/PackSheetAndGallery.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/IsoDate.h"
#include "platform/foundation/JsonCoding.h"

namespace quillmark::test {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    return readFileContents(file);
}

// Builds a UTC time point on the hour plus 250 ms. The expected ISO strings, such as
// "2026-12-14T08:00:00Z", carry no fraction, so the extra milliseconds check that the writers drop
// them.
Date dateAt(int year, unsigned month, unsigned day, int hour) {
    return std::chrono::sys_days{std::chrono::year{year} / month / day} + std::chrono::hours{hour} +
           std::chrono::milliseconds{250};
}

// The keys of the object's first level, in the order they are written.
std::vector<std::string> topLevelKeys(const std::string& json) {
    std::vector<std::string> keys;
    // The pattern needs exactly two spaces before the quote, so it relies on two-space indented
    // output. A nested key indented by four spaces fails the match, and keys holding digits or
    // underscores are never caught.
    const std::regex key("^  \"([A-Za-z]+)\":");
    std::istringstream lines(json);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, key))
            keys.push_back(match[1]);
    }
    return keys;
}

// With done at 4 of 10, the two manifest files are expected to report at 5 and 6, that is at
// fractions 0.5 and 0.6. Each file takes one unit, and its report carries the counter after that
// file.
TEST_F(PackPhasesTest, ManifestsListTheRecordsInWritingOrder) {
    run.project.releaseDate = dateAt(2026, 5, 1, 9);
    // With the display name empty, the manifest's source is expected to be the master file's name,
    // master.mp4 from the fixture.
    run.project.sourceDisplayName = "";
    run.total = 10;
    run.done = 4;
    struct Case {
        const char* name;
        std::vector<ExportManifestRecord> records;
        std::string csv;
    };
    // The expected CSV quotes every text field and doubles inner quotes. Timestamps and durations
    // get three decimals (83.4567 becomes 83.457) and scores get four (0.75 becomes 0.7500). A
    // missing duration is a bare empty field, while a missing lyric or action is a quoted empty
    // string.
    const std::vector<Case> cases = {
        {"no records", {}, "kind,file,source_timestamp_seconds,duration_seconds,score,reason,lyric,action\n"},
        {"quoted fields",
         {{"motion_mp4", "03_Motion/MP4/a.mp4", 83.4567, 2, 0.75, "Chorus, \"big\" lift", "say \"hi\"",
           std::nullopt},
          {"still", "02_Social_Library/b.jpg", 1, std::nullopt, 0.5, "Sharp", std::nullopt, "Dance"}},
         "kind,file,source_timestamp_seconds,duration_seconds,score,reason,lyric,action\n"
         "\"motion_mp4\",\"03_Motion/MP4/a.mp4\",83.457,2.000,0.7500,\"Chorus, \"\"big\"\" lift\",\"say "
         "\"\"hi\"\"\",\"\"\n"
         "\"still\",\"02_Social_Library/b.jpg\",1.000,,0.5000,\"Sharp\",\"\",\"Dance\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run.records = c.records;
        run.files.clear();
        reports.clear();
        // writeManifests advances the counter by two, so it is put back to 4 for each case to keep
        // the expected reports at 5 and 6.
        run.done = 4;

        MediaExporter::writeManifests(run, dateAt(2026, 12, 14, 8));

        const fs::path delivery = folder(PackFolder::delivery);
        EXPECT_EQ(listedFiles(),
                  (std::vector<std::string>{"04_Delivery/manifest.json", "04_Delivery/manifest.csv"}));
        EXPECT_EQ(reports,
                  (std::vector<PackReport>{{"Writing manifests", 0.5, 5}, {"Writing manifests", 0.6, 6}}));
        EXPECT_EQ(read(delivery / "manifest.csv"), c.csv);

        const std::string json = read(delivery / "manifest.json");
        // The expected key order is alphabetical, not the order in which the fields are set.
        EXPECT_EQ(topLevelKeys(json), (std::vector<std::string>{"artist", "exportedAt", "project", "records",
                                                                "releaseDate", "song", "source", "version"}));
        const Json manifest = parseJson(json);
        EXPECT_EQ(manifest["exportedAt"], "2026-12-14T08:00:00Z");
        EXPECT_EQ(manifest["releaseDate"], "2026-05-01T09:00:00Z");
        EXPECT_EQ(manifest["source"], "master.mp4");
        // The project name is the fixture's artist and song joined by a dash.
        EXPECT_EQ(manifest["project"], "Blue Harbor — Glass Hours");
        EXPECT_EQ(manifest["records"].size(), c.records.size());
        if (!c.records.empty()) {
            // Slashes in paths must not come out escaped. Absent optional values are left out of a
            // record entirely: the first record has no action key and the second no duration key.
            EXPECT_NE(json.find("\"03_Motion/MP4/a.mp4\""), std::string::npos) << "slashes stay plain";
            EXPECT_FALSE(manifest["records"][0].contains("action"));
            EXPECT_FALSE(manifest["records"][1].contains("duration"));
        }
    }
}

// A directory standing at the CSV's path makes that write fail. The JSON, written first, is
// expected to stay listed with its single report, and the error to surface as FileOperationError.
TEST_F(PackPhasesTest, AFailedManifestCsvLeavesTheJsonListed) {
    fs::create_directory(folder(PackFolder::delivery) / "manifest.csv");

    EXPECT_THROW(MediaExporter::writeManifests(run), FileOperationError);

    EXPECT_EQ(listedFiles(), std::vector<std::string>{"04_Delivery/manifest.json"});
    EXPECT_EQ(messages(), std::vector<std::string>{"Writing manifests"});
}

TEST_F(PackPhasesTest, DeliveryNotesAndTheTranscriptFilesAsTheOptionAsks) {
    // The counter starts at 10 of 20. The notes take one unit (11); with the transcript on, the
    // transcript and action map take four more and report once, at 16.
    run.done = 10;
    run.total = 20;
    run.stills.resize(3);
    run.motions.resize(2);
    run.stemsCopied = 2;
    run.verticalsWritten = 1;
    run.masterDuration = 12.5;
    run.project.transcriptStatus = TranscriptStatus::empty;

    run.options.includeTranscript = false;
    // With the transcript off, only DELIVERY.txt is written. Its text is expected to name the two
    // copied stems and the 06_Stems folder.
    MediaExporter::writeDeliveryDocuments(run);
    EXPECT_EQ(listedFiles(), std::vector<std::string>{"04_Delivery/DELIVERY.txt"});
    EXPECT_EQ(reports, (std::vector<PackReport>{{"Writing delivery notes", 11.0 / 20, 11}}));
    const std::string notes = read(folder(PackFolder::delivery) / "DELIVERY.txt");
    EXPECT_NE(notes.find("• 2 audio stems"), std::string::npos) << notes;
    EXPECT_NE(notes.find("06_Stems"), std::string::npos) << notes;

    // An empty transcript and no beats still give all four files.
    run.files.clear();
    // Only the lists are cleared; run.done stays at 11, so the second call reports at 12 and 16.
    reports.clear();
    run.options.includeTranscript = true;
    MediaExporter::writeDeliveryDocuments(run);
    EXPECT_EQ(listedFiles(),
              (std::vector<std::string>{"04_Delivery/DELIVERY.txt", "04_Delivery/transcript.srt",
                                        "04_Delivery/transcript.vtt", "04_Delivery/action-map.json",
                                        "04_Delivery/action-map.csv"}));
    EXPECT_EQ(reports, (std::vector<PackReport>{{"Writing delivery notes", 12.0 / 20, 12},
                                                {"Writing transcript and action map", 16.0 / 20, 16}}));
    const fs::path delivery = folder(PackFolder::delivery);
    // An empty transcript gives a zero-byte SRT, a VTT that still has its header line and a blank
    // line, and an action-map CSV with only its header row.
    EXPECT_EQ(fs::file_size(delivery / "transcript.srt"), 0u);
    EXPECT_EQ(read(delivery / "transcript.vtt"), "WEBVTT\n\n");
    EXPECT_EQ(read(delivery / "action-map.csv"),
              "start_seconds,end_seconds,action,transcript,audio_energy,still_count,clip_count,label\n");
    const std::string json = read(delivery / "action-map.json");
    // The action map's keys are also expected in alphabetical order, and its duration is taken
    // from run.masterDuration.
    EXPECT_EQ(topLevelKeys(json), (std::vector<std::string>{"beats", "duration", "project", "transcript",
                                                            "transcriptStatus", "version"}));
    const Json actionMap = parseJson(json);
    EXPECT_EQ(actionMap["transcript"], Json::array());
    EXPECT_EQ(actionMap["duration"], 12.5);
    EXPECT_EQ(actionMap["transcriptStatus"], "empty");
}

TEST_F(PackPhasesTest, TheTranscriptIsWrittenInStoredOrderWithQuotedCsvText) {
    TranscriptSegment late{.start = 4, .duration = 1.5, .text = "second\nline", .confidence = 0.9};
    TranscriptSegment early{.start = 1, .duration = 2, .text = "first", .confidence = 0.8};
    // Segments stay in their stored order, not sorted by start. The segment at 4 s is numbered 1
    // and runs to 4 + 1.5 = 5.5 s, written as 00:00:05,500. Its newline is kept as is in both the
    // SRT and the JSON.
    run.project.transcript = {late, early};
    ActionBeat beat;
    beat.start = 1.25;
    beat.duration = 2;
    beat.transcript = "a \"quoted\", line";
    beat.label = "Hook";
    beat.audioEnergy = 0.5;
    beat.linkedFrameIDs = {Uuid::random(), Uuid::random()};
    run.project.actionBeats = {beat};

    MediaExporter::writeDeliveryDocuments(run);

    const fs::path delivery = folder(PackFolder::delivery);
    EXPECT_EQ(read(delivery / "transcript.srt"),
              "1\n00:00:04,000 --> 00:00:05,500\nsecond\nline\n\n2\n00:00:01,000 --> 00:00:03,000\nfirst\n");
    const std::string csv = read(delivery / "action-map.csv");
    // The beat's end is its start plus its duration, 1.25 + 2 = 3.250, and the empty action field
    // after it is still quoted.
    EXPECT_NE(csv.find("\n1.250,3.250,\""), std::string::npos) << csv;
    // The beat's text has its quotes doubled inside a quoted field, and its energy is printed with
    // four decimals. A beat with two linked frame IDs is expected to give a still count of 2 and a
    // clip count of 0.
    EXPECT_NE(csv.find(",\"a \"\"quoted\"\", line\",0.5000,2,0,\"Hook\"\n"), std::string::npos) << csv;
    EXPECT_EQ(parseJson(read(delivery / "action-map.json"))["transcript"][0]["text"], "second\nline");
}

TEST_F(PackPhasesTest, NumbersKeepTheirPointUnderADecimalCommaLocale) {
    std::string chosen;
    // Tries common locale names until it finds one whose C decimal point is a comma. setlocale
    // changes the process-wide C locale, so the skip path resets it to "C" first.
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "de_DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
            chosen = name;
            break;
        }
    }
    if (chosen.empty()) {
        std::setlocale(LC_ALL, "C");
        GTEST_SKIP() << "No locale with a decimal comma is installed here (tried de_DE, fr_FR, nl_NL).";
    }
    // The C++ global locale is switched too, so streams created during the writes also see the
    // comma. Both locales are restored before the checks, so reading the files back runs under
    // "C".
    const std::locale previous = std::locale::global(std::locale(chosen));
    run.records = {
        {"vocal_stem", "06_Stems/a.wav", 1.5, 2.25, 0.125, "Vocal stem", std::nullopt, std::nullopt}};
    ActionBeat beat;
    beat.start = 1.5;
    beat.duration = 0.25;
    beat.audioEnergy = 0.5;
    run.project.actionBeats = {beat};

    MediaExporter::writeManifests(run);
    MediaExporter::writeDeliveryDocuments(run);

    std::locale::global(previous);
    std::setlocale(LC_ALL, "C");
    const fs::path delivery = folder(PackFolder::delivery);
    // Every number must still use a point: 1.5, 2.25 and 0.125 become 1.500, 2.250 and 0.1250, and
    // the beat's end, 1.5 + 0.25, becomes 1.750.
    EXPECT_NE(read(delivery / "manifest.csv").find(",1.500,2.250,0.1250,"), std::string::npos);
    EXPECT_NE(read(delivery / "action-map.csv").find("1.500,1.750,"), std::string::npos);
    EXPECT_NE(read(delivery / "manifest.json").find("1.5"), std::string::npos);
}

TEST_F(PackPhasesTest, AStopBeforeTheTranscriptEndsTheDocumentsAfterTheNotes) {
    // The stop is requested before either call. With the transcript off, the notes are written
    // without a throw. With it on, the notes are still written and Cancelled comes before any
    // transcript file. DELIVERY.txt is therefore listed twice, because run.files is not cleared
    // between the calls.
    stop.request_stop();

    run.options.includeTranscript = false;
    EXPECT_NO_THROW(MediaExporter::writeDeliveryDocuments(run));
    run.options.includeTranscript = true;
    EXPECT_THROW(MediaExporter::writeDeliveryDocuments(run), Cancelled);

    EXPECT_EQ(listedFiles(),
              (std::vector<std::string>{"04_Delivery/DELIVERY.txt", "04_Delivery/DELIVERY.txt"}));
    EXPECT_EQ(messages(), (std::vector<std::string>{"Writing delivery notes", "Writing delivery notes"}));
}

TEST_F(PackPhasesTest, ContactSheetAndProofGalleryWhenDue) {
    run.studio.name = "Harbor Films";
    run.studio.website = "harborfilms.example";
    std::vector<std::string> sheets;
    // The injected sheet writer records how many images it received and the destination's file
    // name, then writes four bytes so the sheet file exists.
    run.entry.writeContactSheet = [&](const std::vector<ContactImage>& items, const fs::path& destination,
                                      const QuillmarkProject&, const StudioProfile&) {
        sheets.push_back(std::to_string(items.size()) + " " + destination.filename().string());
        writeFile(destination, "%PDF");
    };
    run.options.includeProofs = true;
    run.options.includeContactSheet = true;
    run.total = 10;

    // No still was written and no proof: no sheet, but the gallery still comes.
    MediaExporter::writeContactSheetAndProofGallery(run);
    EXPECT_TRUE(sheets.empty());
    EXPECT_EQ(listedFiles(), (std::vector<std::string>{"07_Proofs/index.html", "07_Proofs/README.txt"}));
    EXPECT_EQ(reports, (std::vector<PackReport>{{"Writing proof gallery", 0.2, 2}}));

    // run.done is left at 2, so the sheet reports at 3 and the gallery's two files report at 5.
    run.files.clear();
    reports.clear();
    run.contactImages = {{staging() / "02_Social_Library/a.jpg", "00:01  Sharp"}};
    run.proofFigures = {{"a.jpg", "00:01  Sharp"}};
    MediaExporter::writeContactSheetAndProofGallery(run);
    EXPECT_EQ(sheets, std::vector<std::string>{"1 contact-sheet.pdf"});
    EXPECT_EQ(listedFiles(), (std::vector<std::string>{"04_Delivery/contact-sheet.pdf",
                                                       "07_Proofs/index.html", "07_Proofs/README.txt"}));
    EXPECT_EQ(reports, (std::vector<PackReport>{{"Creating contact sheet", 0.3, 3},
                                                {"Writing proof gallery", 0.5, 5}}));
    const std::string page = read(folder(PackFolder::proofs) / "index.html");
    // The gallery page is expected to show the studio's website in a paragraph, the studio name
    // and each figure's file name.
    EXPECT_NE(page.find("<p>harborfilms.example</p>"), std::string::npos) << page;
    EXPECT_NE(page.find("Harbor Films"), std::string::npos);
    EXPECT_NE(page.find("a.jpg"), std::string::npos);

    // Neither option: nothing at all.
    run.files.clear();
    reports.clear();
    run.options.includeProofs = false;
    run.options.includeContactSheet = false;
    MediaExporter::writeContactSheetAndProofGallery(run);
    EXPECT_TRUE(run.files.empty());
    EXPECT_TRUE(reports.empty());
}

// The expected sums read as follows. Motion files count two per motion plus two for a lyric motion
// (6 here). Clip sizes add one unit per format per motion (6 here). A fixed 3 appears in every
// case, matching the two manifests and the notes seen above. The contact sheet adds 1, the
// transcript and action map 4, and the proof gallery 2. With GIF only, 3 covers two GIFs and one
// lyric GIF.
TEST_F(PackPhasesTest, TheLaterPhasesReserveTheirUnitsAsTheOptionsAsk) {
    MotionCandidate plain;
    MotionCandidate lyrics;
    lyrics.includeLyrics = true;
    struct Case {
        bool mp4, gif, sheet, transcript, proofs;
        std::size_t clipFormats;
        std::int64_t expected;
    };
    // One motion with lyrics and one without, kept the same across all cases.
    run.motions = {lyrics, plain};
    for (const Case c : {Case{true, true, true, true, true, 3, 6 + 6 + 3 + 1 + 4 + 2},
                         Case{false, true, false, false, false, 0, 3 + 3},
                         Case{false, false, false, true, false, 0, 3 + 4}}) {
        run.options.includeMP4 = c.mp4;
        run.options.includeGIF = c.gif;
        run.options.includeContactSheet = c.sheet;
        run.options.includeTranscript = c.transcript;
        run.options.includeProofs = c.proofs;
        run.clipSocialFormats.assign(c.clipFormats, SocialFormat::igStory);
        EXPECT_EQ(MediaExporter::laterPhaseStepCount(run), c.expected);
    }
}

} // namespace
} // namespace quillmark::test
