/*
 * Tests the export manifests and the action map. CSV rows quote text and give numbers a fixed
 * count of decimals. CSV documents are a header followed by one line per record. The JSON has
 * sorted keys, leaves out absent optionals, keeps slashes plain and writes UTC dates.
 * motionStepCount sets the number of progress steps spent on motion clips.
 */
#include "export/clips/Manifests.h"

#include <chrono>

#include <gtest/gtest.h>

namespace quillmark {
namespace {

using namespace std::chrono;

// Keys come back in the order the object iterates them, so the expected lists check the key order
// as well as the key names.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Columns follow the header at 549. The timestamp and duration get three decimals and the score
// gets four, so 1.0005 prints as 1.000. An absent duration is an empty field. Absent text is an
// empty quoted string. Quotes are doubled, and a newline stays inside the quotes.
TEST(ManifestCsv, RowsQuoteTextAndFormatNumbersWithAPoint) {
    struct Case {
        ExportManifestRecord record;
        std::string row;
    };
    const Case cases[] = {
        {{"still", "01_Hero_Selects/a.jpg", 12.5, std::nullopt, 0.81234, "Hero still", std::nullopt,
          std::nullopt},
         R"("still","01_Hero_Selects/a.jpg",12.500,,0.8123,"Hero still","","")"},
        {{"motion_mp4", "03_Motion/MP4/b.mp4", 1.0005, 4.25, 0.5, "Clip", "Hold on, \"tight\"",
          "Performance"},
         R"("motion_mp4","03_Motion/MP4/b.mp4",1.000,4.250,0.5000,"Clip","Hold on, ""tight""","Performance")"},
        {{"proof_still", "p.jpg", 0, std::nullopt, 0, "Say \"cheese\"", "line one\nline two", ""},
         "\"proof_still\",\"p.jpg\",0.000,,0.0000,\"Say \"\"cheese\"\"\",\"line one\nline two\",\"\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MediaExporter::manifestCSVRow(c.record), c.row);
}

TEST(ManifestCsv, DocumentIsTheHeaderAndOneLinePerRecord) {
    // With no records, the document is the header line and its newline alone.
    EXPECT_EQ(MediaExporter::csvText(MediaExporter::manifestCSVHeader, MediaExporter::manifestCSVRows({})),
              "kind,file,source_timestamp_seconds,duration_seconds,score,reason,lyric,action\n");
    const std::vector<ExportManifestRecord> records{
        {"vocal_stem", "06_Stems/vocals.wav", 0, {}, 0, "Vocal stem", {}, {}},
        {"instrumental_stem", "i.wav", 0, {}, 0, "Instrumental stem", {}, {}}};
    EXPECT_EQ(MediaExporter::csvText("h", MediaExporter::manifestCSVRows(records)),
              "h\n\"vocal_stem\",\"06_Stems/vocals.wav\",0.000,,0.0000,\"Vocal stem\",\"\",\"\"\n"
              "\"instrumental_stem\",\"i.wav\",0.000,,0.0000,\"Instrumental stem\",\"\",\"\"\n");
}

// The end time is start plus duration: 1.2 + 0.75 = 1.950. The two counts are the numbers of
// linked stills (2) and linked motions (1).
TEST(ActionMapCsv, RowGivesTheSpanTheActionTitleAndTheLinkCounts) {
    ActionBeat beat;
    beat.start = 1.2;
    beat.duration = 0.75;
    beat.action = VisualAction::faceCloseup;
    beat.transcript = "we run, we \"fly\"";
    beat.audioEnergy = 0.81234;
    beat.linkedFrameIDs = {Uuid::random(), Uuid::random()};
    beat.linkedMotionIDs = {Uuid::random()};
    beat.label = "Face close-up · we run";
    EXPECT_EQ(MediaExporter::actionMapCSVRow(beat),
              R"(1.200,1.950,"Face close-up","we run, we ""fly""",0.8123,2,1,"Face close-up · we run")");
    // The first 88 characters are the 85-character header, its newline and the first two
    // characters of the row.
    EXPECT_EQ(
        MediaExporter::csvText(MediaExporter::actionMapCSVHeader, MediaExporter::actionMapCSVRows({beat}))
            .substr(0, 88),
        "start_seconds,end_seconds,action,transcript,audio_energy,still_count,clip_count,label\n1.");
}

// The milliseconds of exportedAt are dropped in the JSON. With no display name set, source is the
// last component of the source path. The project is "artist — song".
TEST(ManifestJson, KeysAreSortedOptionalsLeftOutSlashesPlainAndDatesInUtc) {
    QuillmarkProject project;
    project.artist = "Ada";
    project.song = "Night";
    project.releaseDate = sys_days{year{2025} / 6 / 5} + hours{12};
    const Date exportedAt =
        sys_days{year{2026} / 1 / 2} + hours{3} + minutes{4} + seconds{5} + milliseconds{600};
    const ExportManifest manifest = ExportManifest::make(
        project, "/masters/cut.mov",
        {{"still", "02_Social_Library/a b.jpg", 3.5, std::nullopt, 0.5, "Still", std::nullopt, std::nullopt},
         {"motion_mp4", "03_Motion/MP4/c.mp4", 1, 2.5, 0.25, "Clip", "la", "Performance"}},
        exportedAt);
    const std::string text = MediaExporter::manifestJSON(manifest);
    EXPECT_NE(text.find("\"02_Social_Library/a b.jpg\""), std::string::npos);
    // Slashes in file paths are not escaped as "\/".
    EXPECT_EQ(text.find("\\/"), std::string::npos);

    const Json json = parseJson(text);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"artist", "exportedAt", "project", "records",
                                                      "releaseDate", "song", "source", "version"}));
    EXPECT_EQ(json["exportedAt"], "2026-01-02T03:04:05Z");
    EXPECT_EQ(json["releaseDate"], "2025-06-05T12:00:00Z");
    EXPECT_EQ(json["project"], "Ada — Night");
    EXPECT_EQ(json["source"], "cut.mov");
    EXPECT_EQ(json["version"], 1);
    // Optionals that are nullopt leave no key at all, which is why the first record has five keys
    // and the second has eight.
    EXPECT_EQ(keysOf(json["records"][0]),
              (std::vector<std::string>{"file", "kind", "reason", "score", "sourceTimestamp"}));
    EXPECT_EQ(keysOf(json["records"][1]),
              (std::vector<std::string>{"action", "duration", "file", "kind", "lyric", "reason", "score",
                                        "sourceTimestamp"}));

    // A display name takes the place of the file name in source.
    project.sourceDisplayName = "Final Master";
    const Json empty =
        parseJson(MediaExporter::manifestJSON(ExportManifest::make(project, "/m.mov", {}, exportedAt)));
    EXPECT_EQ(empty["source"], "Final Master");
    ASSERT_TRUE(empty["records"].is_array());
    EXPECT_TRUE(empty["records"].empty());
}

// The transcript status is written as its enumerator name. The duration is the value passed to
// make. With no artist set, project is the song alone.
TEST(ActionMapJson, HoldsTheTranscriptAndBeatsInTheirOwnForm) {
    QuillmarkProject project;
    project.song = "Night";
    project.transcriptStatus = TranscriptStatus::noAudio;
    project.transcript = {TranscriptSegment{Uuid::random(), 1, 2, "hello", 0.9}};
    project.actionBeats = {ActionBeat{}};
    const Json json = parseJson(MediaExporter::actionMapJSON(ActionMapExport::make(project, 93.5)));
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"beats", "duration", "project", "transcript",
                                                      "transcriptStatus", "version"}));
    EXPECT_EQ(json["transcriptStatus"], "noAudio");
    EXPECT_EQ(json["duration"], 93.5);
    EXPECT_EQ(json["project"], "Night");
    EXPECT_EQ(keysOf(json["transcript"][0]),
              (std::vector<std::string>{"confidence", "duration", "id", "start", "text"}));
    // A default-constructed beat is written with the "Establishing" action.
    EXPECT_EQ(json["beats"][0]["action"], "Establishing");
}

// Each motion costs (MP4 + GIF) steps, doubled when it includes lyrics, added to the base count.
// Both files with lyrics gives (1 + 1) × 2 = 4. Two motions on a base of 5 give 5 + 2 × 4 = 13.
TEST(MotionStepCount, CountsEachClipFileDoubledForLyricVersions) {
    struct Case {
        bool mp4;
        bool gif;
        bool lyrics;
        std::int64_t steps;
    };
    for (const Case& c : {Case{true, true, true, 4}, Case{false, true, false, 1}, Case{true, false, true, 2},
                          Case{false, false, true, 0}, Case{false, false, false, 0}}) {
        ExportOptions options;
        options.includeMP4 = c.mp4;
        options.includeGIF = c.gif;
        MotionCandidate motion;
        motion.includeLyrics = c.lyrics;
        EXPECT_EQ(MediaExporter::motionStepCount(0, {motion}, options), c.steps);
        EXPECT_EQ(MediaExporter::motionStepCount(5, {motion, motion}, options), 5 + 2 * c.steps);
    }
}

} // namespace
} // namespace quillmark
