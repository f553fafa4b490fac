/*
 * Exercises the functions that turn stage results into project changes. These choose which audio
 * file lyrics are transcribed from, store or keep a transcript, and plan clip motions from audio
 * energy or stills. They also merge a media analysis into the project and decide from a status
 * message whether the scoring and lyric skip controls are set, kept or cleared. The helpers make
 * synthetic energy and stills, and the file-based test writes small files under a temporary home
 * so that presence on disk can be checked.
 */
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/PackAnalysis.h"
#include "pipeline/PackAudioChanges.h"
#include "pipeline/PackJob.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Samples every 0.25 s, each 0.25 s long, at level 0.2 except in whole seconds where t mod 7 is 3,
// which rise to 1.0: t = 3.5 gives 1.0, t = 4 gives 0.2.
std::vector<AudioEnergySample> rampEnergy(double seconds) {
    std::vector<AudioEnergySample> energy;
    for (double t = 0; t < seconds; t += 0.25)
        energy.push_back({t, 0.25, 0.2 + 0.8 * ((static_cast<int>(t) % 7) == 3)});
    return energy;
}

// Each still gets a new random id; its motion score defaults to 0.5.
CandidateFrame stillAt(double seconds, double motion = 0.5) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = seconds;
    frame.scores.motion = motion;
    return frame;
}

TEST(PackStageChangesTest, LyricAudioIsTheFirstCandidateThatCanBeHeard) {
    // missing is never written, so it stands for a path absent from disk; the verdicts for the
    // written files come from the stub below, not from their contents.
    test::TempHome home;
    const fs::path vocals = test::writeTextFile(home.home() / "vocals.wav", "v");
    const fs::path stored = test::writeTextFile(home.home() / "stored-vocals.wav", "s");
    const fs::path song = test::writeTextFile(home.home() / "song.wav", "a");
    const fs::path preview = test::writeTextFile(home.home() / "preview.mp4", "p");
    const fs::path missing = home.home() / "gone.wav";

    struct Case {
        const char* name;
        std::optional<fs::path> vocalStem;
        std::string vocalStemPath;
        std::optional<fs::path> preview;
        std::map<fs::path, std::optional<bool>> heard; // unlisted: no
        LyricAudio expected;
        std::vector<fs::path> asked;
    };
    // Candidates are tried in the order vocal stem, stored stem path, the audio argument, then the
    // preview, and the first one heard wins. A path absent from disk or already asked is skipped.
    // When none is heard, the result is the audio argument with false, or with nullopt if some
    // candidate was undecided.
    const std::vector<Case> cases{
        {"the vocal stem first",
         vocals,
         stored.string(),
         preview,
         {{vocals, true}},
         {vocals, true},
         {vocals}},
        {"the stored stem when the new one is silent",
         vocals,
         stored.string(),
         std::nullopt,
         {{stored, true}},
         {stored, true},
         {vocals, stored}},
        {"a missing stem is no candidate", missing, "", std::nullopt, {{song, true}}, {song, true}, {song}},
        {"the same file is asked once", song, song.string(), std::nullopt, {}, {song, false}, {song}},
        {"all silent", vocals, "", preview, {}, {song, false}, {vocals, song, preview}},
        {"an undecided candidate leaves the verdict open",
         std::nullopt,
         "",
         preview,
         {{preview, std::nullopt}},
         {song, std::nullopt},
         {song, preview}},
        {"nothing on disk", std::nullopt, "", std::nullopt, {}, {missing, false}, {}},
    };
    for (const Case& c : cases) {
        std::vector<fs::path> asked;
        // The stub records every path it is asked about and answers from the row's table, treating
        // unlisted paths as not heard; the stop token is ignored.
        const AudibleCheck check = [&](const fs::path& url, std::stop_token) -> std::optional<bool> {
            asked.push_back(url);
            const auto found = c.heard.find(url);
            return found != c.heard.end() ? found->second : std::optional<bool>(false);
        };
        // Only the last row passes an audio path that is not on disk.
        const fs::path audio = std::string(c.name) == "nothing on disk" ? missing : song;
        // The trailing {} passes a default stop token.
        EXPECT_EQ(pickLyricAudio(c.vocalStem, c.vocalStemPath, audio, c.preview, check, {}), c.expected)
            << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

TEST(PackStageChangesTest, LyricResultsKeepTheEarlierTranscriptUnlessTheyCount) {
    TranscriptSegment earlier;
    earlier.text = "earlier line";
    TranscriptSegment fresh;
    fresh.text = "fresh line";
    const std::vector<AudioEnergySample> energy = rampEnergy(2);

    struct Case {
        const char* name;
        AudioAnalysis result;
        bool transcribed;
        bool skipped;
        std::string expectedLine; // empty: no transcript
        TranscriptStatus expectedStatus;
    };
    // A finished transcription replaces the transcript even when empty. A skip keeps the earlier
    // lines unless fresh lines arrived. Without transcription the result lines are never stored
    // and the status stays complete.
    const std::vector<Case> cases{
        {"a finished transcription replaces",
         {{fresh}, energy, TranscriptStatus::complete},
         true,
         false,
         "fresh line",
         TranscriptStatus::complete},
        {"a finished empty one replaces too",
         {{}, energy, TranscriptStatus::empty},
         true,
         false,
         "",
         TranscriptStatus::empty},
        {"a skip without lines keeps",
         {{}, {}, TranscriptStatus::failed},
         true,
         true,
         "earlier line",
         TranscriptStatus::complete},
        {"a skip after lines arrived keeps them",
         {{fresh}, energy, TranscriptStatus::complete},
         true,
         true,
         "fresh line",
         TranscriptStatus::complete},
        {"energy-only analysis never stores lines",
         {{fresh}, energy, TranscriptStatus::complete},
         false,
         false,
         "earlier line",
         TranscriptStatus::complete},
    };
    for (const Case& c : cases) {
        QuillmarkProject project;
        project.transcript = {earlier};
        project.transcriptStatus = TranscriptStatus::complete;
        // settled comes from isSettled on the result status, the skip flag and the line count, and
        // is then fed to applyLyricResult.
        const bool settled =
            isSettled(c.result.status, c.skipped, static_cast<int>(c.result.segments.size()));
        applyLyricResult(project, c.result, c.transcribed, settled, c.skipped, "key", 42);
        // An empty transcript is compared as the empty string.
        EXPECT_EQ(project.transcript.empty() ? std::string() : project.transcript.front().text,
                  c.expectedLine)
            << c.name;
        EXPECT_EQ(project.transcriptStatus, c.expectedStatus) << c.name;
        // Energy is stored in every row, including the skip that brought none.
        EXPECT_EQ(project.audioEnergy, c.result.energy) << c.name;
        EXPECT_EQ(project.audioWorkSourceKey, "key");
        EXPECT_EQ(project.sourceDuration, 42) << "an unknown duration is filled";
    }
}

TEST(PackStageChangesTest, ClipPlanningPrefersTheAudioAndTopsUpFromStills) {
    QuillmarkProject audio;
    audio.sourceDuration = 60;
    // Starts from the effective config so that only motionCount changes.
    PackConfig config = effectivePackConfig(audio);
    config.motionCount = 2;
    audio.setPack(config);
    audio.audioEnergy = rampEnergy(60);
    // With 60 s of energy and motionCount 2 the plan is expected to hold between 3 and 6 motions,
    // each marked fresh.
    planClipMotions(audio, true);
    EXPECT_GT(audio.motions.size(), 2u) << "the limit is at least 6";
    EXPECT_LE(audio.motions.size(), 6u);
    for (const auto& motion : audio.motions)
        EXPECT_TRUE(motion.isFresh);

    // Without the audio the plan comes from the stills, up to the same limit.
    QuillmarkProject stills;
    stills.sourceDuration = 60;
    stills.setPack(config);
    // Three stills with motion scores 0.9, 0.8 and 0.7 are the only source once audio use is off.
    stills.frames = {stillAt(5, 0.9), stillAt(20, 0.8), stillAt(40, 0.7)};
    planClipMotions(stills, false);
    EXPECT_FALSE(stills.motions.empty());
    EXPECT_LE(stills.motions.size(), 6u);

    // A project that already has the limit of motions takes none from its stills.
    const auto planned = stills.motions.size();
    // Filling to six copies of the first planned motion reaches the limit; the second plan then
    // adds nothing, and the earlier size is printed on failure.
    stills.motions.resize(6, stills.motions.front());
    planClipMotions(stills, false);
    EXPECT_EQ(stills.motions.size(), 6u) << planned;
}

TEST(PackStageChangesTest, AnalysisResultsMergeStillsAndKeepWhatTheyLack) {
    ActionBeat beat;
    beat.start = 3;
    const std::vector<AudioEnergySample> energy = rampEnergy(4);
    TranscriptSegment line;
    line.text = "kept";

    QuillmarkProject project;
    project.sourceDuration = 30;
    project.sourceWidth = 320;
    project.sourceHeight = 240;
    project.actionBeats = {beat};
    project.audioEnergy = energy;
    project.transcript = {line};

    MediaAnalysisResult result;
    result.frames = {stillAt(2), stillAt(9)};
    TranscriptSegment other;
    other.text = "from the analysis";
    result.transcript = {other};
    result.transcriptStatus = TranscriptStatus::complete;

    // A person search that found no frame keeps the beats and energy it never computed.
    QuillmarkProject searched = project;
    // A person search with a print and no found frame, applied below with an empty result.
    PersonSearch person{{1, 2, 3}, std::nullopt};
    applyAnalysis(searched, MediaAnalysisResult{}, person, {}, true);
    EXPECT_EQ(searched.actionBeats, project.actionBeats);
    EXPECT_EQ(searched.audioEnergy, energy);
    EXPECT_EQ(searched.sourceWidth, 320) << "a result without duration leaves the size";

    // A real result replaces beats and energy, even when empty; the
    // transcript the project has stays; new motions of a first run are fresh.
    MotionCandidate motion;
    motion.start = 2;
    motion.duration = 3;
    result.motions = {motion};
    // Duration 31.4 replaces 30, and a size of 319.6 by 240.2 leaves the project at 320 by 240.
    result.duration = 31.4;
    result.sourceSize = {319.6, 240.2};
    // Without a person search, beats and energy come from the result, which has none, so both are
    // cleared.
    applyAnalysis(project, result, std::nullopt, {});
    EXPECT_TRUE(project.actionBeats.empty());
    EXPECT_TRUE(project.audioEnergy.empty());
    EXPECT_EQ(project.transcript.front().text, "kept");
    EXPECT_EQ(project.frames.size(), 2u);
    ASSERT_EQ(project.motions.size(), 1u);
    EXPECT_TRUE(project.motions.front().isFresh);
    EXPECT_EQ(project.sourceDuration, 31.4);
    EXPECT_EQ(project.sourceWidth, 320);
    EXPECT_EQ(project.sourceHeight, 240);
}

TEST(PackStageChangesTest, SkipControlFollowsTheReports) {
    struct Case {
        std::string message;
        SkipChange scoring;
        SkipChange lyrics;
    };
    // Scoring progress, hero-still progress and "Scored stills" set only the scoring control.
    // Lyric, audio-reading and clip-cutting messages set only the lyric control. Energy mapping
    // sets both, unknown text keeps both, and preparing a master clears both.
    const std::vector<Case> cases{
        {"Scoring stills 3 / 40", SkipChange::set, SkipChange::keep},
        {"Generating hero stills  00:12 / 00:20", SkipChange::set, SkipChange::keep},
        {"Mapping audio energy", SkipChange::set, SkipChange::set},
        {"Scored stills already on the wall", SkipChange::set, SkipChange::keep},
        {"Transcribing lyrics 2 / 4", SkipChange::keep, SkipChange::set},
        {"Reading audio", SkipChange::keep, SkipChange::set},
        {"Cutting clips at local audio peaks and lyric hits.", SkipChange::keep, SkipChange::set},
        {"Something else", SkipChange::keep, SkipChange::keep},
        // Preparing a master cannot be skipped.
        {"Preparing this file so Quillmark can read it. The picture is not re-encoded.", SkipChange::clear,
         SkipChange::clear},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scoringSkipChange(c.message), c.scoring) << c.message;
        EXPECT_EQ(lyricSkipChange(c.message), c.lyrics) << c.message;
    }
}

} // namespace
} // namespace quillmark
