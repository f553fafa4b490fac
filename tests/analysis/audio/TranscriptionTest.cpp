/*
 * Tests the audio analyzer end to end: how a duration is cut into overlapping recognition chunks,
 * and how analyze() turns a generated 65-second tone into an energy map, transcript segments, a
 * status and progress reports. A scripted recognizer answers each chunk request by the chunk start
 * read from the request's file name, so a test can make chunks speak, stay silent or fail. The
 * AnalyzeTest fixture builds a SpeechRecognitionEnvironment from lambdas and records authorization
 * requests and progress messages in fields that each test then inspects. Most tests also check
 * that no extraction folder is left in the cache afterwards.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <utility>

#include <gtest/gtest.h>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "analysis/audio/ScriptedRecognizer.h"
#include "platform/media/AssetProbe.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using Ranges = std::vector<std::pair<double, double>>;
using speech::SpeechAuthorizationStatus;

TEST(ChunkRangesTest, CoverTheDurationWithOneSecondOverlaps) {
    const AudioActionAnalyzer analyzer;
    // Durations up to 31 s stay one chunk; longer ones become 30-second chunks, each starting 29 s
    // after the previous, so neighbours overlap by one second. For example, 59.01 gives 0–30,
    // 29–59 and a short 58–59.01 tail. Negative, NaN and tiny durations all fall back to one
    // 0.1-second range.
    const struct {
        double duration;
        Ranges ranges;
    } cases[] = {
        {31.0, {{0, 31}}},
        {31.5, {{0, 30}, {29, 31.5}}},
        {0.05, {{0, 0.1}}},
        {-3, {{0, 0.1}}},
        {std::numeric_limits<double>::quiet_NaN(), {{0, 0.1}}},
        {59.01, {{0, 30}, {29, 59}, {58, 59.01}}},
        {88, {{0, 30}, {29, 59}, {58, 88}}},
    };
    // The duration is streamed with a failure so the failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(analyzer.chunkRanges(c.duration), c.ranges) << c.duration;
}

// The chunk's start in seconds, read back from its file name "chunk-<ms>.m4a".
double chunkStart(const speech::SpeechRecognitionRequest& request) {
    // stem() drops the extension, so "chunk-29000.m4a" leaves "chunk-29000".
    const std::string name = request.url.stem().string();
    // The text after the first hyphen is milliseconds: 29000 / 1000.0 gives 29.0. Starts built
    // this way compare exactly with the whole numbers in the silent and failing lists.
    return std::stod(name.substr(name.find('-') + 1)) / 1000.0;
}

// A recognizer that hears one word half a second into each chunk, named by
// the chunk's start ("at0", "at29", …), and nothing in the chunks listed as
// silent.
test::ScriptedRecognizer::Script wordPerChunk(std::vector<double> silent = {},
                                              std::vector<double> failing = {}) {
    // Both lists are captured by value because the recognizer calls the script after wordPerChunk
    // has returned. A start listed as failing is checked first, so it fails even if it is also
    // listed as silent.
    return [silent, failing](const speech::SpeechRecognitionRequest& request,
                             const speech::RecognitionHandler& handler) {
        const double start = chunkStart(request);
        if (std::find(failing.begin(), failing.end(), start) != failing.end()) {
            // An error and no result: the analyzer sees this chunk as failed.
            handler(std::nullopt, std::make_exception_ptr(speech::SpeechError("no speech")));
            return;
        }
        if (std::find(silent.begin(), silent.end(), start) != silent.end()) {
            // An answer with no words.
            handler(test::resultOf({}, true), nullptr);
            return;
        }
        // Start 29.0 becomes the word "at29", which the tests expect at 29 + 0.5 = 29.5 s in file
        // time.
        handler(test::resultOf({"at" + std::to_string(static_cast<int>(start))}, true, 0.5), nullptr);
    };
}

// TempHomeTest supplies the temporary home and cache folders that analyze() and leftInCache() use.
class AnalyzeTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        // The fixture media is generated with ffmpeg, so without the tools every test here is
        // skipped.
        if (!test::mediaToolsAvailable())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make media fixtures";
        // A 65-second AAC tone; by the chunk rule above it is cut into 0–30, 29–59 and 58–65,
        // which gives three recognition tasks.
        song = test::makeMedia(temp.home(), "song.m4a", test::args({test::testTone(65), {"-c:a", "aac"}}));
    }

    // Both statuses default to authorized, so tests that don't care about permission get straight
    // to recognition.
    SpeechRecognitionEnvironment
    environment(std::shared_ptr<speech::SpeechRecognizer> recognizer,
                SpeechAuthorizationStatus status = SpeechAuthorizationStatus::authorized,
                SpeechAuthorizationStatus asked = SpeechAuthorizationStatus::authorized) {
        SpeechRecognitionEnvironment environment;
        environment.authorizationStatus = [status] { return status; };
        // Captures this so the fixture can count how often the analyzer asks for permission.
        environment.requestAuthorization = [this, asked] {
            ++authorizationRequests;
            return asked;
        };
        // The recognizer may be null; the factory hands it back as given, which is how the "no
        // recognizer" case is built.
        environment.makeRecognizer = [recognizer] { return recognizer; };
        environment.clock = &systemClock();
        return environment;
    }

    // The duration passed is 65, matching the generated tone; the progress callback appends each
    // report in call order.
    AudioAnalysis analyze(const SpeechRecognitionEnvironment& environment, std::stop_token stop = {}) {
        return AudioActionAnalyzer().analyze(
            song, 65,
            [this](const std::string& message, double fraction) { progress.emplace_back(message, fraction); },
            stop, environment);
    }

    // Extraction folders left in the cache.
    std::size_t leftInCache() const {
        const auto folder = temp.cacheHome() / "Quillmark" / "Audio";
        // directory_iterator throws on a missing folder, so a folder that was never made counts as
        // zero.
        if (!std::filesystem::exists(folder))
            return 0;
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    std::filesystem::path song;
    // Reports in arrival order, reset by tests that run several cases.
    std::vector<std::pair<std::string, double>> progress;
    int authorizationRequests = 0;
};

using Progress = std::vector<std::pair<std::string, double>>;

TEST_F(AnalyzeTest, ChunkWordsBecomeLinesInFileTimeWithProgressInOrder) {
    auto recognizer = std::make_shared<test::ScriptedRecognizer>(false, wordPerChunk());
    const AudioAnalysis analysis = analyze(environment(recognizer));

    EXPECT_EQ(analysis.status, TranscriptStatus::complete);
    ASSERT_EQ(analysis.segments.size(), 3U);
    EXPECT_EQ(analysis.segments[0].text, "at0");
    EXPECT_EQ(analysis.segments[1].text, "at29");
    EXPECT_EQ(analysis.segments[2].text, "at58");
    EXPECT_NEAR(analysis.segments[1].start, 29.5, 1e-9);
    EXPECT_NEAR(analysis.segments[2].start, 58.5, 1e-9);
    // Energy has about one value per quarter second: 65 / 0.25 = 260, with a tolerance of 2.
    EXPECT_NEAR(static_cast<double>(analysis.energy.size()), 65 / 0.25, 2);
    // Reading and energy mapping come first; each chunk then reports at 0.2 plus 0.25 per finished
    // chunk, i.e. 0.2, 0.45 and 0.7.
    EXPECT_EQ(progress, (Progress{{"Reading audio", 0.02},
                                  {"Mapping audio energy", 0.18},
                                  {"Transcribing lyrics  1 / 3", 0.2},
                                  {"Transcribing lyrics  2 / 3", 0.45},
                                  {"Transcribing lyrics  3 / 3", 0.7}}));
    EXPECT_EQ(recognizer->tasks().size(), 3U);
    EXPECT_EQ(leftInCache(), 0U);
}

// The first constructor argument true gives a recognizer that takes on-device requests; all three
// chunks are silent, so the whole pass is repeated without on-device recognition.
TEST_F(AnalyzeTest, OnDeviceRecognizerThatHearsNothingIsAskedOnceMoreWithoutOnDevice) {
    auto recognizer = std::make_shared<test::ScriptedRecognizer>(true, wordPerChunk({0, 29, 58}));
    const AudioAnalysis analysis = analyze(environment(recognizer));

    EXPECT_EQ(analysis.status, TranscriptStatus::empty);
    EXPECT_TRUE(analysis.segments.empty());
    EXPECT_FALSE(analysis.energy.empty());
    const auto tasks = recognizer->tasks();
    ASSERT_EQ(tasks.size(), 6U);
    // Tasks 0–2 are the on-device pass, tasks 3–5 the retry.
    for (std::size_t i = 0; i < tasks.size(); ++i)
        EXPECT_EQ(tasks[i]->request.requiresOnDeviceRecognition, i < 3) << i;
    // Two setup reports, three chunks, one retry report, then three more chunks: 9 in all.
    ASSERT_EQ(progress.size(), 9U);
    EXPECT_EQ(progress[5], (std::pair<std::string, double>{"Retrying transcription", 0.22}));
    // After the retry notice the chunk progress starts again at 0.2.
    EXPECT_EQ(progress[6], (std::pair<std::string, double>{"Transcribing lyrics  1 / 3", 0.2}));
    EXPECT_EQ(leftInCache(), 0U);
}

// With false no on-device request is made, so silence leads straight to the empty status after
// three tasks.
TEST_F(AnalyzeTest, RecognizerWithoutOnDeviceIsNotRetried) {
    auto recognizer = std::make_shared<test::ScriptedRecognizer>(false, wordPerChunk({0, 29, 58}));
    const AudioAnalysis analysis = analyze(environment(recognizer));
    EXPECT_EQ(analysis.status, TranscriptStatus::empty);
    EXPECT_EQ(recognizer->tasks().size(), 3U);
}

// The chunk starting at 29 s fails; the other two still give their words and the status stays
// complete.
TEST_F(AnalyzeTest, FailedChunkOnlyLosesItsOwnWords) {
    auto recognizer = std::make_shared<test::ScriptedRecognizer>(false, wordPerChunk({}, {29}));
    const AudioAnalysis analysis = analyze(environment(recognizer));
    EXPECT_EQ(analysis.status, TranscriptStatus::complete);
    ASSERT_EQ(analysis.segments.size(), 2U);
    EXPECT_EQ(analysis.segments[0].text, "at0");
    EXPECT_EQ(analysis.segments[1].text, "at58");
}

// Stored denied or restricted gives denied without asking; notDetermined asks once and the answer
// decides: denied stays denied, a second notDetermined is unavailable, authorized proceeds. A
// missing recognizer is unavailable even when authorized. The energy map survives every case.
TEST_F(AnalyzeTest, PermissionAndRecognizerDecideTheStatusAndKeepTheEnergyMap) {
    const struct {
        SpeechAuthorizationStatus status;
        SpeechAuthorizationStatus asked;
        bool recognizer;
        TranscriptStatus expected;
        int requests;
    } cases[] = {
        {SpeechAuthorizationStatus::denied, SpeechAuthorizationStatus::authorized, true,
         TranscriptStatus::denied, 0},
        {SpeechAuthorizationStatus::restricted, SpeechAuthorizationStatus::authorized, true,
         TranscriptStatus::denied, 0},
        {SpeechAuthorizationStatus::notDetermined, SpeechAuthorizationStatus::denied, true,
         TranscriptStatus::denied, 1},
        {SpeechAuthorizationStatus::notDetermined, SpeechAuthorizationStatus::notDetermined, true,
         TranscriptStatus::unavailable, 1},
        {SpeechAuthorizationStatus::notDetermined, SpeechAuthorizationStatus::authorized, true,
         TranscriptStatus::complete, 1},
        {SpeechAuthorizationStatus::authorized, SpeechAuthorizationStatus::authorized, false,
         TranscriptStatus::unavailable, 0},
    };
    for (const auto& c : cases) {
        // The fixture is shared by all cases in the loop, so the counters are reset each time.
        authorizationRequests = 0;
        progress.clear();
        auto recognizer =
            c.recognizer ? std::make_shared<test::ScriptedRecognizer>(false, wordPerChunk()) : nullptr;
        const AudioAnalysis analysis = analyze(environment(recognizer, c.status, c.asked));
        EXPECT_EQ(analysis.status, c.expected) << rawValue(c.expected);
        EXPECT_EQ(authorizationRequests, c.requests) << rawValue(c.expected);
        EXPECT_FALSE(analysis.energy.empty());
        // Segments appear only when the status is complete.
        EXPECT_EQ(analysis.segments.empty(), c.expected != TranscriptStatus::complete);
        EXPECT_EQ(leftInCache(), 0U);
    }
}

TEST_F(AnalyzeTest, FileWithoutSoundIsNoAudioAndLeavesNothingInTheCache) {
    // A two-second video with no audio stream.
    song = test::makeMedia(temp.home(), "silent-film.mp4",
                           test::args({test::testPicture(2), {"-c:v", "libx264"}}));
    auto recognizer = std::make_shared<test::ScriptedRecognizer>(false, wordPerChunk());
    const AudioAnalysis analysis = analyze(environment(recognizer));
    // Nothing is measured: no energy, no segments, status noAudio.
    EXPECT_EQ(analysis, (AudioAnalysis{{}, {}, TranscriptStatus::noAudio}));
    EXPECT_EQ(progress.back(), (std::pair<std::string, double>{"This file has no audio Quillmark can hear, "
                                                               "so lyrics cannot be transcribed.",
                                                               1.0}));
    // The audio cache folder is never even created when there is no sound.
    EXPECT_FALSE(std::filesystem::exists(temp.cacheHome() / "Quillmark" / "Audio"));
    EXPECT_TRUE(recognizer->tasks().empty());
}

// A recognition that never calls its handler would hang; the stop token must end the analysis,
// leaving status failed and the energy map already made.
TEST_F(AnalyzeTest, StopDuringTheChunksFailsButKeepsTheEnergyMapAndNoFolder) {
    std::stop_source stop;
    // The first chunk's recognition never answers; the stop arrives meanwhile.
    auto recognizer = std::make_shared<test::ScriptedRecognizer>(
        false, [&stop](const speech::SpeechRecognitionRequest&, const speech::RecognitionHandler&) {
            // Stop is requested from inside the recognition call, so it arrives while the analyzer
            // waits for the first chunk.
            stop.request_stop();
        });
    const AudioAnalysis analysis = analyze(environment(recognizer), stop.get_token());
    EXPECT_EQ(analysis.status, TranscriptStatus::failed);
    EXPECT_TRUE(analysis.segments.empty());
    EXPECT_FALSE(analysis.energy.empty());
    EXPECT_EQ(leftInCache(), 0U);
    // Every task the analyzer started must have been cancelled.
    for (const auto& task : recognizer->tasks())
        EXPECT_TRUE(task->cancelled);
}

// Runs real speech recognition on synthesized speech; skipped without espeak-ng or the
// recognizer's model.
TEST_F(AnalyzeTest, RealRecognitionOfSpokenWordsGivesTimedLines) {
    // command -v exits with 0 only when the program is found.
    if (std::system("command -v espeak-ng >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "espeak-ng is needed to make speech";
    const auto recognizer = AudioActionAnalyzer::makeRecognizer();
    if (!recognizer || !recognizer->isAvailable())
        GTEST_SKIP() << "the pocketsphinx US English model is not installed";
    const auto speech = temp.home() / "vows.wav";
    // The path and the sentence are single-quoted for the shell.
    ASSERT_EQ(std::system(("espeak-ng -w '" + speech.string() +
                           "' 'I promise to love you and to hold you. Today and "
                           "every day, in good times and in bad.'")
                              .c_str()),
              0);
    // The true duration comes from probing the file rather than from a fixed number.
    const double seconds = media::probeAsset(speech).durationSeconds;
    // Uses the default progress, stop and environment arguments of analyze().
    const AudioAnalysis analysis = AudioActionAnalyzer().analyze(speech, seconds);
    ASSERT_EQ(analysis.status, TranscriptStatus::complete);
    ASSERT_FALSE(analysis.segments.empty());
    // Starts at -1 so the first line's start of 0 or more passes.
    double previousStart = -1;
    for (const TranscriptSegment& line : analysis.segments) {
        EXPECT_FALSE(line.text.empty());
        EXPECT_GE(line.start, previousStart);
        EXPECT_GT(line.duration, 0);
        // Lines are at most 4.5 s long.
        EXPECT_LE(line.duration, 4.5 + 1e-9);
        // A line may end up to half a second past the probed duration.
        EXPECT_LE(line.start + line.duration, seconds + 0.5);
        previousStart = line.start;
    }
    EXPECT_FALSE(analysis.energy.empty());
    EXPECT_EQ(leftInCache(), 0U);
}

} // namespace
} // namespace quillmark
