/*
 * Checks how the project model writes itself to JSON and reads itself back. The tests cover the
 * defaults and clamps applied when reading partial or older objects, the rejection of malformed
 * values, and the texts, flags and checks the project derives from its fields. Helpers build
 * frames, motions and a project with every field moved off its default, and readBack sends a
 * project through Json, pretty encoding and parsing. Dates are compared after wholeSeconds because
 * the stored form keeps no fractions of a second. Several tests copy the id and the three dates
 * into their expected project because a fresh project draws new values for those.
 */
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "model/QuillmarkProject.h"
#include "platform/foundation/IsoDate.h"
#include "platform/foundation/JsonCoding.h"

namespace quillmark {
namespace {

using namespace std::chrono;

// Copies the characters of text one by one into a byte vector, so bookmarks, prints and face data
// can be written as readable literals.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Each frame gets a random id and a thumbnail path built from the timestamp, e.g. 12.25 gives
// "/thumbs/12.250000.jpg" because std::to_string prints six decimals.
CandidateFrame frameAt(double timestamp) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = timestamp;
    frame.thumbnailPath = "/thumbs/" + std::to_string(timestamp) + ".jpg";
    return frame;
}

// Gives a fixed 3-second motion so that only the start differs between motions in the tests.
MotionCandidate motionAt(double start) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.start = start;
    motion.duration = 3;
    motion.reason = "Peak";
    return motion;
}

// A project with every field away from its default, so a field that is not
// written or not read shows up as a difference.
QuillmarkProject everyFieldSet() {
    QuillmarkProject project;
    project.artist = "Nova Lake";
    project.song = "Glass Harbor";
    // The 750 ms part lets the round trip prove that sub-second precision is dropped; the written
    // form is expected to be "2025-03-14T09:00:00Z".
    project.releaseDate = sys_days{year{2025} / 3 / 14} + hours{9} + milliseconds{750};
    project.createdAt = sys_days{year{2024} / 12 / 1} + hours{23} + minutes{59} + seconds{59};
    project.updatedAt = sys_days{year{2025} / 1 / 2} + seconds{1} + milliseconds{1};
    project.preset = PackPreset::wedding;
    project.pack = PackConfig(PackPreset::wedding);
    // The hero count is changed after the preset's pack is built, so the written pack carries an
    // edited count and not only preset values.
    project.pack.heroCount = 12;
    project.sourceBookmark = bytes("master-grant");
    project.sourceDisplayName = "master.mov";
    project.sourceDuration = 212.5;
    project.sourceWidth = 3840;
    project.sourceHeight = 2160;
    project.sourceFrameRate = 23.976;
    project.sourceIsAV1 = true;
    project.outputBookmark = bytes("out");
    project.outputDisplayName = "Exports";
    project.cacheBookmark = bytes("cache");
    project.cacheDisplayName = "Cache";
    // The person's id is reused by the frame's personIDs below, so references between records go
    // through the round trip too.
    project.people = {NamedPerson{Uuid::random(), "Ada", bytes("print-a")}};
    project.heroFolder = "H";
    project.stillsFolder = "S";
    project.clipsFolder = "C";
    project.deliveryFolder = "D";
    project.verticalsFolder = "V";
    project.stemsFolder = "St";
    project.proofsFolder = "P";
    project.printFolder = "Pr";

    CandidateFrame frame = frameAt(12.25);
    frame.isSelected = true;
    frame.duplicateGroup = 4;
    frame.tags = {"sunset"};
    frame.personIDs = {project.people[0].id};
    frame.facePrints = {bytes("face")};
    frame.scores.smileLift = 0.06;
    project.frames = {frame, frameAt(40)};
    project.motions = {motionAt(10)};
    project.transcript = {TranscriptSegment{Uuid::random(), 1.5, 2.0, "hello there", 0.8}};
    ActionBeat beat;
    beat.id = Uuid::random();
    beat.start = 3;
    beat.duration = 2;
    beat.label = "Performance";
    beat.linkedFrameIDs = {frame.id};
    project.actionBeats = {beat};
    project.audioEnergy = {AudioEnergySample{0, 0.25, 0.5}, AudioEnergySample{0.25, 0.25, 1}};
    project.audioBookmark = bytes("song");
    project.audioDisplayName = "song.wav";
    project.extraClipBookmarks = {bytes("x1"), bytes("x2")};
    project.extraClipNames = {"b-roll 1.mov", "b-roll 2.mov"};
    project.socialRangeStart = 30;
    project.socialRangeDuration = 15;
    project.socialPacing = BeatPacing::energy;
    project.enabledCaptionStyles = {CaptionStyle::poster, CaptionStyle::clean};
    project.enabledCaptionFonts = {CaptionFont::didot};
    // Deliberately empty: an empty stored list must be written as [] and read back as empty, not
    // replaced by the full default list.
    project.enabledLooks = {};
    project.enabledFramings = {SocialFraming::wide};
    SocialVersion version;
    version.rangeStart = 30;
    version.rangeDuration = 15;
    version.tags = {"night"};
    project.socialVersions = {version};
    project.socialSections = {SongSection{Uuid::random(), "Hook", 60, 15, true}};
    project.vocalStemPath = "/stems/vocals.wav";
    project.instrumentalStemPath = "/stems/instrumental.wav";
    project.lastExportFolderPath = "/exports/Nova";
    project.lastShareFolderPath = "/exports/Nova/Share";
    project.lastTranscriptPath = "/exports/Nova/transcript.srt";
    project.audioWorkSourceKey = "/song.wav|100|5";
    project.transcriptStatus = TranscriptStatus::complete;
    project.phase = JobPhase::failed;
    project.progress = 0.4;
    project.lastError = "The master could not be read.";
    project.needsResume = true;
    return project;
}

QuillmarkProject readBack(const QuillmarkProject& project) {
    // Full text round trip: encode to Json, render as pretty text, parse, decode. A field missed
    // by either the writer or the reader makes the result differ from the input.
    return parseJson(encodePretty(Json(project))).get<QuillmarkProject>();
}

TEST(QuillmarkProject, WrittenAndReadBackIsEqualFieldByField) {
    const QuillmarkProject project = everyFieldSet();
    QuillmarkProject expected = project;
    // Only the dates are expected to change, and only by truncation to whole seconds; every other
    // field must match exactly.
    expected.releaseDate = wholeSeconds(project.releaseDate);
    expected.createdAt = wholeSeconds(project.createdAt);
    expected.updatedAt = wholeSeconds(project.updatedAt);
    EXPECT_EQ(readBack(project), expected);

    // A new project too: empty grants and no error are left out and read back as none.
    const QuillmarkProject fresh;
    // Optional grants and lastError that hold nothing must be left out as keys entirely and not
    // written as empty or null values.
    const Json written = fresh;
    for (const char* key :
         {"sourceBookmark", "outputBookmark", "cacheBookmark", "audioBookmark", "lastError"})
        EXPECT_FALSE(written.contains(key)) << key;
    QuillmarkProject freshExpected = fresh;
    freshExpected.releaseDate = wholeSeconds(fresh.releaseDate);
    freshExpected.createdAt = wholeSeconds(fresh.createdAt);
    freshExpected.updatedAt = wholeSeconds(fresh.updatedAt);
    EXPECT_EQ(readBack(fresh), freshExpected);
}

TEST(QuillmarkProject, WritesTheStoredFormsOfItsValues) {
    const QuillmarkProject project = everyFieldSet();
    const Json json = project;
    // Stored forms: the id as its string, dates as UTC ISO-8601 seconds, enums as their display or
    // raw strings, byte fields as base64 text, and integers as JSON numbers, including bytes
    // nested in people.
    EXPECT_EQ(json["id"], project.id.toString());
    EXPECT_EQ(json["releaseDate"], "2025-03-14T09:00:00Z");
    EXPECT_EQ(json["preset"], "Wedding Gallery");
    EXPECT_EQ(json["sourceBookmark"], "bWFzdGVyLWdyYW50");
    EXPECT_EQ(json["extraClipBookmarks"], (Json{"eDE=", "eDI="}));
    EXPECT_EQ(json["enabledCaptionStyles"], (Json{"Poster", "Clean"}));
    EXPECT_EQ(json["enabledLooks"], Json::array());
    EXPECT_EQ(json["socialPacing"], "Energy");
    EXPECT_EQ(json["phase"], "failed");
    EXPECT_EQ(json["sourceWidth"], 3840);
    EXPECT_EQ(json["people"][0]["printData"], "cHJpbnQtYQ==");
}

TEST(QuillmarkProject, EmptyObjectReadsAsANewSocialProject) {
    // before is truncated to the second, so a decoded date that is itself whole seconds is not
    // wrongly earlier than the start of the window.
    const auto before = wholeSeconds(system_clock::now());
    // Two decodes of the same empty object must still produce different ids.
    const auto first = Json::object().get<QuillmarkProject>();
    const auto second = Json::object().get<QuillmarkProject>();
    const auto after = system_clock::now();

    EXPECT_FALSE(first.id.isNil());
    EXPECT_NE(first.id, second.id);
    for (Date date : {first.releaseDate, first.createdAt, first.updatedAt}) {
        EXPECT_GE(date, before);
        EXPECT_LE(date, after);
    }
    // Apart from the fresh id and dates, an empty object must equal a default project switched to
    // the social preset with that preset's pack.
    QuillmarkProject expected;
    expected.id = first.id;
    expected.releaseDate = first.releaseDate;
    expected.createdAt = first.createdAt;
    expected.updatedAt = first.updatedAt;
    expected.preset = PackPreset::social;
    expected.pack = PackConfig(PackPreset::social);
    EXPECT_EQ(first, expected);
    // The enabled lists start filled with every option, checked here by count.
    EXPECT_EQ(first.enabledCaptionStyles.size(), 5u);
    EXPECT_EQ(first.enabledCaptionFonts.size(), 8u);
    EXPECT_EQ(first.enabledLooks.size(), 5u);
    EXPECT_EQ(first.enabledFramings.size(), 4u);

    // Null counts as missing.
    const auto nulls = Json{
        {"artist", nullptr},
        {"preset", nullptr},
        {"lastError", nullptr},
        {"pack", nullptr}}.get<QuillmarkProject>();
    // Each null key must give the same value as a missing key: empty artist, social preset and
    // pack, no error.
    EXPECT_EQ(nulls.artist, "");
    EXPECT_EQ(nulls.preset, PackPreset::social);
    EXPECT_EQ(nulls.pack, PackConfig(PackPreset::social));
    EXPECT_EQ(nulls.lastError, std::nullopt);
}

// Starts from the preset's own encoded pack and then overwrites the three counts, so a case can
// store counts outside the allowed ranges.
Json packJson(std::string_view preset, int heroes, int stills, int clips) {
    Json pack = PackConfig(*fromRawValue<PackPreset>(preset));
    pack["heroCount"] = heroes;
    pack["socialCount"] = stills;
    pack["motionCount"] = clips;
    return pack;
}

TEST(QuillmarkProject, OlderFileReadsWithFallbacksAndClamps) {
    struct Case {
        Json stored;
        PackPreset preset;
        int heroes, stills, clips;
    };
    // Clamp ranges shown by the cases: heroes 0 to 80, stills 0 to 240, clips 0 to 40. For example
    // 500 becomes 80, -3 becomes 0, 41 becomes 40, 241 becomes 240, and -40 becomes 0.
    const Case cases[] = {
        {{{"pack", packJson("Social Rollout", 500, -3, 41)}}, PackPreset::social, 80, 0, 40},
        {{{"pack", packJson("Press Kit", 80, 240, 40)}}, PackPreset::press, 80, 240, 40},
        {{{"pack", packJson("Full Release Pack", -1, 241, -40)}}, PackPreset::full, 0, 240, 0},
        // The stored pack decides the preset, whatever the preset key says.
        {{{"preset", "Press Kit"}, {"pack", packJson("Wedding Gallery", 24, 80, 8)}},
         PackPreset::wedding,
         24,
         80,
         8},
        // Without a pack, the preset's own defaults.
        {{{"preset", "Press Kit"}}, PackPreset::press, 20, 40, 5},
        {Json::object(), PackPreset::social, 25, 75, 10},
    };
    // Each case checks both the top-level preset and the pack's own preset, since they must agree
    // after reading.
    for (const Case& c : cases) {
        const auto project = c.stored.get<QuillmarkProject>();
        EXPECT_EQ(project.preset, c.preset) << c.stored;
        EXPECT_EQ(project.pack.preset, c.preset) << c.stored;
        EXPECT_EQ(project.pack.heroCount, c.heroes) << c.stored;
        EXPECT_EQ(project.pack.socialCount, c.stills) << c.stored;
        EXPECT_EQ(project.pack.motionCount, c.clips) << c.stored;
    }

    // An older project that knew only a few keys; unknown keys are ignored.
    const Json older = {
        {"id", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"artist", "Nova"},
        {"createdAt", "2023-05-01T10:00:00Z"},
        {"enabledLooks", Json::array()},
        {"people",
         {{{"id", "11111111-2222-3333-4444-555555555555"}, {"name", "Ada"}, {"printData", "AQI="}}}},
        {"phase", "ready"},
        {"sourceWidth", 1920.0},
        {"sourceHeight", 1080},
        {"someRetiredKey", 42},
    };
    const auto project = older.get<QuillmarkProject>();
    EXPECT_EQ(project.id.toString(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(project.artist, "Nova");
    EXPECT_EQ(project.createdAt, sys_days{year{2023} / 5 / 1} + hours{10});
    EXPECT_TRUE(project.enabledLooks.empty());
    // An absent list falls back to every case, while the present but empty enabledLooks above
    // stays empty.
    EXPECT_EQ(project.enabledFramings, allCases<SocialFraming>());
    EXPECT_EQ(project.enabledCaptionFonts, allCases<CaptionFont>());
    ASSERT_EQ(project.people.size(), 1u);
    EXPECT_EQ(project.people[0].printData, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(project.phase, JobPhase::ready);
    // A real with no fraction, such as 1920.0, is accepted for an integer field; a fractional
    // value is rejected in the next test.
    EXPECT_EQ(project.sourceWidth, 1920);
    EXPECT_EQ(project.sourceHeight, 1080);
    EXPECT_EQ(project.transcriptStatus, TranscriptStatus::none);
    EXPECT_EQ(project.socialPacing, BeatPacing::smart);
    EXPECT_EQ(project.preset, PackPreset::social);
}

TEST(QuillmarkProject, UnreadableValuesMakeTheProjectUnreadable) {
    // Each Json built here lacks one required nested key, to show that a missing key inside a
    // transcript segment, pack or frame fails the whole project.
    Json segmentWithoutConfidence = TranscriptSegment{};
    segmentWithoutConfidence.erase("confidence");
    Json packWithoutPrint = PackConfig{};
    packWithoutPrint.erase("includesPrint");
    Json frameWithoutScores = frameAt(1);
    frameWithoutScores.erase("scores");

    // Every case must throw DecodingError: wrong JSON types, a fractional integer, 1e30 (beyond
    // the 64-bit integer range), bad dates, invalid base64 anywhere in a list, unknown enum
    // strings, a bad uuid, missing nested keys, a non-array list, and an array at the root.
    const Json cases[] = {
        {{"sourceWidth", "wide"}},
        {{"sourceWidth", true}},
        {{"sourceHeight", 1080.5}},
        {{"sourceHeight", 1e30}},
        {{"sourceDuration", true}},
        {{"artist", 7}},
        {{"createdAt", "yesterday"}},
        {{"sourceBookmark", "%%%"}},
        {{"extraClipBookmarks", {"AQI=", "not base64!"}}},
        {{"phase", "paused"}},
        {{"preset", "Full"}},
        {{"enabledCaptionFonts", {"serif"}}},
        {{"id", "not-a-uuid"}},
        {{"people", {{{"id", "11111111-2222-3333-4444-555555555555"}, {"name", "Ada"}}}}},
        {{"transcript", {segmentWithoutConfidence}}},
        {{"pack", packWithoutPrint}},
        {{"frames", {frameWithoutScores}}},
        {{"frames", "none"}},
        Json::array(),
    };
    for (const Json& stored : cases)
        EXPECT_THROW(stored.get<QuillmarkProject>(), DecodingError) << stored;
}

// NamedPerson requires all three keys. Equality and hashing both take printData into account, so
// two people who differ only by one print byte are distinct.
TEST(NamedPerson, ConvertsStrictlyToAndFromJson) {
    const NamedPerson person{Uuid::random(), "Ada", bytes("print")};
    const Json json = person;
    EXPECT_EQ(json, (Json{{"id", person.id.toString()}, {"name", "Ada"}, {"printData", "cHJpbnQ="}}));
    EXPECT_EQ(json.get<NamedPerson>(), person);
    NamedPerson otherPrint = person;
    otherPrint.printData.push_back(0);
    EXPECT_NE(otherPrint, person);
    // Three inserts with one duplicate leave two entries, which needs a hash that agrees with
    // equality.
    EXPECT_EQ(std::unordered_set<NamedPerson>({person, person, otherPrint}).size(), 2u);
    for (const char* key : {"id", "name", "printData"}) {
        Json incomplete = json;
        incomplete.erase(key);
        EXPECT_THROW(incomplete.get<NamedPerson>(), DecodingError) << key;
    }
}

// NaN and infinity must make encoding throw EncodingError, both for a top-level real and for one
// nested inside a frame.
TEST(QuillmarkProject, NonFiniteRealsAreRefusedByTheWriter) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double value : bad) {
        QuillmarkProject project;
        project.sourceDuration = value;
        EXPECT_THROW(encodePretty(Json(project)), EncodingError);

        QuillmarkProject nested;
        nested.frames = {frameAt(value)};
        EXPECT_THROW(encodePretty(Json(nested)), EncodingError);
    }
}

// The cases show the rule. Only analyzing or exporting counts as interrupted. An interrupted job
// goes to ready if any results exist, otherwise to idle, and it sets needsResume, resets progress
// to 0 and clears lastError. Every other phase is left untouched.
TEST(QuillmarkProject, RecoverInterruptedJob) {
    struct Case {
        JobPhase saved;
        bool withFrame;
        JobPhase phase;
        bool needsResume;
    };
    const Case cases[] = {
        {JobPhase::exporting, false, JobPhase::idle, true},
        {JobPhase::exporting, true, JobPhase::ready, true},
        {JobPhase::analyzing, false, JobPhase::idle, true},
        {JobPhase::analyzing, true, JobPhase::ready, true},
        {JobPhase::failed, false, JobPhase::failed, false},
        {JobPhase::completed, true, JobPhase::completed, false},
        {JobPhase::ready, false, JobPhase::ready, false},
    };
    for (const Case& c : cases) {
        QuillmarkProject project;
        project.phase = c.saved;
        project.progress = 0.7;
        project.lastError = "Disk full";
        if (c.withFrame)
            project.frames = {frameAt(1)};
        project.recoverInterruptedJob();
        EXPECT_EQ(project.phase, c.phase) << rawValue(c.saved);
        EXPECT_EQ(project.needsResume, c.needsResume) << rawValue(c.saved);
        // Progress is reset only when the job was marked for resume; otherwise the saved 0.7 must
        // survive.
        EXPECT_EQ(project.progress, c.needsResume ? 0.0 : 0.7);
        EXPECT_EQ(project.lastError.has_value(), !c.needsResume);
    }

    // A motion or a social version counts as results too.
    QuillmarkProject withMotion;
    withMotion.phase = JobPhase::analyzing;
    withMotion.motions = {motionAt(1)};
    withMotion.recoverInterruptedJob();
    EXPECT_EQ(withMotion.phase, JobPhase::ready);
    QuillmarkProject withVersion;
    withVersion.phase = JobPhase::exporting;
    withVersion.socialVersions = {SocialVersion{}};
    withVersion.recoverInterruptedJob();
    EXPECT_EQ(withVersion.phase, JobPhase::ready);
}

// create trims both names and refuses an artist that is empty after trimming. A chosen output
// bookmark wins over the fallback, and the display name always comes from whichever bookmark was
// taken. New projects use the full preset.
TEST(QuillmarkProject, NewProjectMaker) {
    const auto chosen = bytes("chosen");
    const auto fallback = bytes("default");

    // An artist of only whitespace fails even though output grants are given.
    EXPECT_FALSE(QuillmarkProject::create(" \n\t ", "Song", chosen, "Chosen", fallback, "Default"));
    EXPECT_FALSE(QuillmarkProject::create("", "Song", std::nullopt, "", std::nullopt, ""));

    const auto trimmedNames =
        QuillmarkProject::create("  Nova Lake \n", "  Glass Harbor ", chosen, "Chosen", fallback, "Default");
    ASSERT_TRUE(trimmedNames);
    EXPECT_EQ(trimmedNames->artist, "Nova Lake");
    EXPECT_EQ(trimmedNames->song, "Glass Harbor");
    EXPECT_EQ(trimmedNames->outputBookmark, chosen);
    EXPECT_EQ(trimmedNames->outputDisplayName, "Chosen");
    EXPECT_EQ(trimmedNames->preset, PackPreset::full);
    EXPECT_EQ(trimmedNames->pack, PackConfig(PackPreset::full));

    const auto withDefault =
        QuillmarkProject::create("Nova", "", std::nullopt, "ignored", fallback, "Default");
    ASSERT_TRUE(withDefault);
    EXPECT_EQ(withDefault->song, "");
    EXPECT_EQ(withDefault->outputBookmark, fallback);
    EXPECT_EQ(withDefault->outputDisplayName, "Default");

    const auto withNone =
        QuillmarkProject::create("Nova", "", std::nullopt, "ignored", std::nullopt, "ignored");
    ASSERT_TRUE(withNone);
    // With neither bookmark the output stays unset and its display name is empty.
    EXPECT_EQ(withNone->outputBookmark, std::nullopt);
    EXPECT_EQ(withNone->outputDisplayName, "");
}

// setPack keeps the project's existing preset rather than the asked one. It clamps the counts (81
// to 80, -1 to 0) and keeps every other asked field, such as includesStems.
TEST(QuillmarkProject, Edits) {
    QuillmarkProject project;
    project.preset = PackPreset::press;
    PackConfig asked(PackPreset::wedding);
    asked.heroCount = 81;
    asked.socialCount = -1;
    asked.motionCount = 40;
    asked.includesStems = true;
    project.setPack(asked);
    PackConfig expected = asked;
    expected.preset = PackPreset::press;
    expected.heroCount = 80;
    expected.socialCount = 0;
    EXPECT_EQ(project.pack, expected);

    // Pairs each folder kind with a pointer to the member it must change, so one loop can check
    // all eight.
    const std::pair<PackFolder, std::string QuillmarkProject::*> folders[] = {
        {PackFolder::heroes, &QuillmarkProject::heroFolder},
        {PackFolder::stills, &QuillmarkProject::stillsFolder},
        {PackFolder::clips, &QuillmarkProject::clipsFolder},
        {PackFolder::delivery, &QuillmarkProject::deliveryFolder},
        {PackFolder::verticals, &QuillmarkProject::verticalsFolder},
        {PackFolder::stems, &QuillmarkProject::stemsFolder},
        {PackFolder::proofs, &QuillmarkProject::proofsFolder},
        {PackFolder::print, &QuillmarkProject::printFolder},
    };
    for (const auto& [folder, field] : folders) {
        QuillmarkProject named;
        // The name is stored as given, surrounding spaces included, and the comparison below
        // proves that no other field changes.
        named.setFolderName(" My Folder ", folder);
        EXPECT_EQ(named.*field, " My Folder ") << rawValue(folder);
        QuillmarkProject expectedOthers;
        expectedOthers.id = named.id;
        expectedOthers.releaseDate = named.releaseDate;
        expectedOthers.createdAt = named.createdAt;
        expectedOthers.updatedAt = named.updatedAt;
        expectedOthers.*field = " My Folder ";
        EXPECT_EQ(named, expectedOthers) << rawValue(folder);
    }
}

// title joins artist and song with an em dash, uses whichever one is present alone, and falls back
// to "Untitled Project" only when both are empty. A single space is not trimmed away.
TEST(QuillmarkProject, TitleStatusAndSummaryTexts) {
    const struct {
        std::string artist, song, title;
    } titles[] = {
        {"Nova", "Glass", "Nova \u2014 Glass"}, {"Nova", "", "Nova"}, {"", "Glass", "Glass"},
        {"", "", "Untitled Project"},           {" ", "", " "},
    };
    for (const auto& t : titles) {
        QuillmarkProject project;
        project.artist = t.artist;
        project.song = t.song;
        EXPECT_EQ(project.title(), t.title);
    }

    QuillmarkProject project;
    // With no master grant the status is "No master"; once a grant exists the default phase reads
    // "Master loaded".
    EXPECT_EQ(project.statusLine(), "No master");
    project.sourceBookmark = bytes("grant");
    EXPECT_EQ(project.statusLine(), "Master loaded");
    const std::pair<JobPhase, std::string> lines[] = {
        {JobPhase::analyzing, "Analyzing"}, {JobPhase::ready, "0 assets ready"},
        {JobPhase::exporting, "Exporting"}, {JobPhase::completed, "Pack delivered"},
        {JobPhase::cancelled, "Cancelled"}, {JobPhase::failed, "Needs attention"},
    };
    for (const auto& [phase, line] : lines) {
        project.phase = phase;
        EXPECT_EQ(project.statusLine(), line);
    }
    CandidateFrame kept = frameAt(1);
    kept.isSelected = true;
    project.frames = {kept, frameAt(5)};
    project.phase = JobPhase::ready;
    // Only selected items count toward the ready line: one of two frames is selected, so it reads
    // "1 assets ready".
    EXPECT_EQ(project.statusLine(), "1 assets ready");

    // Traced by the cases: duration becomes rounded mm:ss (205.4 to 03:25, 59.5 to 01:00), 3840 by
    // 2160 is labelled 4K and other sizes width×height, fps is rounded (23.976 to 24, 29.5 to 30),
    // and a display name adds MASTER. Parts are joined by three spaces, a middle dot and three
    // spaces. A width without a height adds nothing, and with nothing known the summary is
    // nullopt.
    const struct {
        double duration;
        std::int64_t width, height;
        double fps;
        std::string name;
        std::optional<std::string> summary;
    } summaries[] = {
        {0, 0, 0, 0, "", std::nullopt},
        {0, 0, 0, 0, "master.mov", "MASTER"},
        {205.4, 3840, 2160, 23.976, "master.mov", "03:25   \u00B7   4K   \u00B7   24 FPS   \u00B7   MASTER"},
        {59.5, 1280, 720, 29.5, "", "01:00   \u00B7   1280\u00D7720   \u00B7   30 FPS"},
        {0, 1920, 0, 0, "", std::nullopt},
    };
    for (const auto& s : summaries) {
        QuillmarkProject master;
        master.sourceDuration = s.duration;
        master.sourceWidth = s.width;
        master.sourceHeight = s.height;
        master.sourceFrameRate = s.fps;
        master.sourceDisplayName = s.name;
        EXPECT_EQ(master.masterSummary(), s.summary);
    }
}

TEST(QuillmarkProject, SelectionFlagsAndCounts) {
    QuillmarkProject project;
    EXPECT_FALSE(project.hasAssets());
    EXPECT_TRUE(project.hasNoSelection());
    // An empty project has no assets and no selection, so it cannot export.
    EXPECT_FALSE(project.canRunExport());

    project.frames = {frameAt(1)};
    EXPECT_TRUE(project.hasAssets());
    // Assets alone are not enough to export; the master grant is needed as well.
    EXPECT_FALSE(project.canRunExport()); // no master grant
    project.sourceBookmark = bytes("grant");
    EXPECT_TRUE(project.canRunExport());

    project.frames[0].isSelected = true;
    MotionCandidate kept = motionAt(2);
    kept.isSelected = true;
    project.motions = {kept, motionAt(9)};
    SocialVersion dropped;
    dropped.isKept = false;
    project.socialVersions = {SocialVersion{}, dropped};
    // The three are the selected frame, the selected motion, and the default SocialVersion, which
    // counts as kept; the version with isKept false does not count.
    EXPECT_EQ(project.selectedAssetCount(), 3);
    EXPECT_FALSE(project.hasNoSelection());

    for (JobPhase phase : allCases<JobPhase>()) {
        project.phase = phase;
        // Only analyzing and exporting count as busy, checked across every phase.
        EXPECT_EQ(project.isBusy(), phase == JobPhase::analyzing || phase == JobPhase::exporting);
    }

    const NamedPerson ada{Uuid::random(), "Ada", {}};
    const NamedPerson again{ada.id, "Ada again", {}};
    project.people = {ada, again};
    // With two people sharing an id, the lookup returns the first one's name; an unknown id gives
    // nullopt.
    EXPECT_EQ(project.personName(ada.id), "Ada");
    EXPECT_EQ(project.personName(Uuid::random()), std::nullopt);
}

TEST(QuillmarkProject, SocialRange) {
    const struct {
        double start, duration;
        bool has;
    } ranges[] = {
        {0, 0.5, true},
        {0, 0.49, false},
        {-0.1, 10, false},
        {std::numeric_limits<double>::infinity(), 10, false},
        {std::nan(""), 10, false},
        {12, std::nan(""), false},
    };
    for (const auto& r : ranges) {
        QuillmarkProject project;
        project.socialRangeStart = r.start;
        project.socialRangeDuration = r.duration;
        EXPECT_EQ(project.hasSocialRange(), r.has) << r.start << " " << r.duration;
    }
}

// The cases show three demands for a range longer than 20 s. A frame must lie inside the range,
// allowing 0.25 s before and 0.5 s after. The latest frame must reach three quarters of the way
// in. The frames must be spread far enough apart. An unset range means the whole master.
TEST(QuillmarkProject, NeedsFramesForSocialRange) {
    const struct {
        double start, duration, master;
        std::vector<double> frames;
        bool needs;
    } cases[] = {
        // A range of exactly 20 s only asks for some still.
        {10, 20, 200, {}, true},
        {10, 20, 200, {150}, false},
        // 10 s to 70 s.
        {10, 60, 200, {12, 40}, true},  // latest 40 < 10 + 45
        {10, 60, 200, {12, 58}, false}, // 58 ≥ 55 and 46 ≥ 12
        {10, 60, 200, {5, 80}, true},   // none inside [9.75, 70.5]
        {10, 60, 200, {9.75, 70.5}, false},
        {10, 60, 200, {56, 60}, true}, // spread 4 < 12
        // Unset range: the whole 200 s master, spread must reach 24 s.
        {0, 0, 200, {160, 170}, true},
        {0, 0, 200, {160, 184}, false},
    };
    for (const auto& c : cases) {
        QuillmarkProject project;
        project.socialRangeStart = c.start;
        project.socialRangeDuration = c.duration;
        project.sourceDuration = c.master;
        for (double t : c.frames)
            project.frames.push_back(frameAt(t));
        EXPECT_EQ(project.needsFramesForSocialRange(), c.needs) << c.start << "+" << c.duration;
    }

    // Selected sections take part: "All" with a 15-second range from 0 is unset.
    QuillmarkProject unset;
    unset.sourceDuration = 100;
    unset.socialRangeDuration = 15;
    unset.socialSections = {SongSection{Uuid::random(), "All", 0, 100, true}};
    unset.frames = {frameAt(5), frameAt(14)};
    EXPECT_TRUE(unset.needsFramesForSocialRange()); // whole 100 s: latest 14 < 75
}

// StemFileChecks holds two callbacks: a check for a cached pair that takes the project, and a
// check for a separated pair that takes the two stem paths. The counters record which ones
// hasUsableStems calls.
TEST(QuillmarkProject, StemsAndTranscriptAreCurrent) {
    int cachedAsks = 0;
    std::vector<std::pair<std::string, std::string>> pairAsks;
    auto checks = [&](bool cached, bool separated) {
        return StemFileChecks{
            [&, cached](const QuillmarkProject&) {
                ++cachedAsks;
                return cached;
            },
            [&, separated](const std::filesystem::path& vocal, const std::filesystem::path& inst) {
                pairAsks.emplace_back(vocal.string(), inst.string());
                return separated;
            }};
    };

    QuillmarkProject project;
    project.vocalStemPath = "/s/v.wav";
    project.instrumentalStemPath = "/s/i.wav";
    EXPECT_TRUE(project.hasUsableStems(checks(true, false)));
    EXPECT_TRUE(pairAsks.empty()); // the cached pair settles it
    // When the cached check says no, the stored vocal and instrumental paths are passed to the
    // pair check.
    EXPECT_TRUE(project.hasUsableStems(checks(false, true)));
    ASSERT_EQ(pairAsks.size(), 1u);
    EXPECT_EQ(pairAsks[0], (std::pair<std::string, std::string>{"/s/v.wav", "/s/i.wav"}));
    EXPECT_FALSE(project.hasUsableStems(checks(false, false)));
    // Checks with no callbacks give false. The total of three cached calls shows that this call
    // made no cached call.
    EXPECT_FALSE(project.hasUsableStems(StemFileChecks{}));
    EXPECT_EQ(cachedAsks, 3);

    // stemsAreCurrent needs usable stems and a stored key that is empty or equal to the asked key.
    // transcriptIsCurrent applies the same key rule to a complete transcript.
    const struct {
        bool usable;
        std::string stored, asked;
        bool current;
    } keys[] = {
        {true, "", "/a.wav|1|2", true},
        {true, "/a.wav|1|2", "/a.wav|1|2", true},
        {true, "/a.wav|1|2", "/a.wav|1|3", false},
        {false, "", "/a.wav|1|2", false},
    };
    for (const auto& k : keys) {
        QuillmarkProject keyed;
        keyed.audioWorkSourceKey = k.stored;
        EXPECT_EQ(keyed.stemsAreCurrent(k.asked, checks(k.usable, false)), k.current);
        if (k.usable) {
            keyed.transcriptStatus = TranscriptStatus::complete;
            keyed.transcript = {TranscriptSegment{}};
        }
        EXPECT_EQ(keyed.hasCompleteTranscript(), k.usable);
        EXPECT_EQ(keyed.transcriptIsCurrent(k.asked), k.current);
    }

    // A complete transcript needs both the complete status and at least one segment; either one
    // alone is not enough.
    QuillmarkProject emptyComplete;
    emptyComplete.transcriptStatus = TranscriptStatus::complete;
    EXPECT_FALSE(emptyComplete.hasCompleteTranscript());
    QuillmarkProject linesButEmptyStatus;
    linesButEmptyStatus.transcriptStatus = TranscriptStatus::empty;
    linesButEmptyStatus.transcript = {TranscriptSegment{}};
    EXPECT_FALSE(linesButEmptyStatus.hasCompleteTranscript());
}

} // namespace
} // namespace quillmark
