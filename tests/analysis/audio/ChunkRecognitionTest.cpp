/*
 * Drives AudioActionAnalyzer::recognizeChunk against a scripted recognizer and a manual clock. The
 * call runs on its own thread, while the test feeds partial, final and error results through the
 * task's handler and moves time by hand, then reads what the call returned. The rules shown are a
 * settle delay of 1.8 s after the newest partial result, a 90 s limit, cancellation by stop token,
 * and short words lengthened to 0.08 s.
 */
#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "analysis/audio/ScriptedRecognizer.h"
#include "platform/foundation/Cancelled.h"
#include "support/ManualClock.h"

namespace quillmark {
namespace {

using namespace std::chrono_literals;
using Words = std::vector<TranscriptSegment>;

std::vector<std::string> texts(const Words& words) {
    std::vector<std::string> out;
    for (const TranscriptSegment& word : words)
        out.push_back(word.text);
    return out;
}

class ChunkRecognitionTest : public ::testing::Test {
  protected:
    test::ManualClock clock;
    test::ScriptedRecognizer recognizer{true};
    std::stop_source stop;
    std::shared_ptr<test::ScriptedRecognizer::Task> task;
    std::future<Words> words;

    // SetUp returns only once the recognizer holds a task and the clock has one sleeper, so every
    // clock move in a test counts against the running time limit.
    void SetUp() override {
        words = std::async(std::launch::async, [this] {
            return AudioActionAnalyzer::recognizeChunk("chunk-0.m4a", recognizer, true, stop.get_token(),
                                                       clock);
        });
        task = recognizer.waitForTask();
        ASSERT_TRUE(task);
        ASSERT_TRUE(clock.waitForSleepers(1)); // the time limit is running
    }

    void TearDown() override {
        // Every test ends its wait; a hung one is failed, not left blocking.
        if (words.valid() && words.wait_for(0s) != std::future_status::ready) {
            // Stopping makes the call throw Cancelled, which the plain wait absorbs without
            // rethrowing.
            stop.request_stop();
            words.wait();
        }
    }

    void partial(const std::vector<std::string>& heard) {
        task->handler(test::resultOf(heard, false), nullptr);
    }
    void final(const std::vector<std::string>& heard) { task->handler(test::resultOf(heard, true), nullptr); }
    void error() { task->handler(std::nullopt, std::make_exception_ptr(speech::SpeechError("no speech"))); }

    // Waits in real time, so a false answer only means the call has not returned within the wait.
    bool resumed(std::chrono::milliseconds wait = 100ms) {
        return words.wait_for(wait) == std::future_status::ready;
    }
};

TEST_F(ChunkRecognitionTest, SettlesOnlyWhenTheNewestPartialResultStaysUnchanged) {
    clock.advance(1s);
    partial({"hold"});
    clock.advance(1s);
    partial({"hold", "me"});
    // At 2.8 s the first result is 1.8 s old, but only the newest result's age counts.
    clock.advance(800ms); // the first result's timer runs out, but a newer result came in
    EXPECT_FALSE(resumed());
    clock.advance(990ms);
    EXPECT_FALSE(resumed());
    clock.advance(10ms); // 1.8 s after the second result
    ASSERT_TRUE(resumed(5000ms));
    EXPECT_EQ(texts(words.get()), (std::vector<std::string>{"hold", "me"}));
    // Settling returns the words without cancelling the task.
    EXPECT_FALSE(task->cancelled);
}

TEST_F(ChunkRecognitionTest, FinalResultWinsOverAPendingSettleTimer) {
    clock.advance(1s);
    partial({"hold"});
    clock.advance(1s);
    final({"hold", "me", "close"});
    ASSERT_TRUE(resumed(5000ms));
    clock.advance(2s); // the pending timer finds the wait resumed
    // The late partial result and error find the call finished and change nothing.
    partial({"later"});
    error();
    EXPECT_EQ(texts(words.get()), (std::vector<std::string>{"hold", "me", "close"}));
}

TEST_F(ChunkRecognitionTest, PartialResultWithoutWordsNeverSettles) {
    partial({});
    // Five seconds pass after a partial result without words, and nothing settles.
    clock.advance(5s);
    EXPECT_FALSE(resumed());
    final({"tight"});
    ASSERT_TRUE(resumed(5000ms));
    EXPECT_EQ(texts(words.get()), (std::vector<std::string>{"tight"}));
}

TEST_F(ChunkRecognitionTest, ErrorAfterWordsResumesWithTheWords) {
    partial({"hold", "me"});
    error();
    ASSERT_TRUE(resumed(5000ms));
    EXPECT_EQ(texts(words.get()), (std::vector<std::string>{"hold", "me"}));
}

TEST_F(ChunkRecognitionTest, ErrorBeforeAnyWordsFailsWithThatError) {
    error();
    ASSERT_TRUE(resumed(5000ms));
    EXPECT_THROW(words.get(), speech::SpeechError);
}

TEST_F(ChunkRecognitionTest, ShortWordsAreLengthenedAndKeepTheirStart) {
    speech::SpeechRecognitionResult result;
    result.isFinal = true;
    // Words are given as start, duration, text and confidence. The 0.02 s word is raised to 0.08
    // s, while 0.3 s is kept.
    result.bestTranscription = {{1.25, 0.02, "oh,", 0.5F}, {1.5, 0.3, "love", 0.75F}};
    task->handler(result, nullptr);
    ASSERT_TRUE(resumed(5000ms));
    const Words heard = words.get();
    ASSERT_EQ(heard.size(), 2U);
    EXPECT_DOUBLE_EQ(heard[0].start, 1.25);
    EXPECT_DOUBLE_EQ(heard[0].duration, 0.08);
    EXPECT_EQ(heard[0].text, "oh,");
    EXPECT_DOUBLE_EQ(heard[0].confidence, 0.5);
    EXPECT_DOUBLE_EQ(heard[1].duration, 0.3);
    EXPECT_NE(heard[0].id, heard[1].id);
}

TEST_F(ChunkRecognitionTest, SilentRecognitionTimesOutAfterNinetySecondsAndIsCancelled) {
    // At 89.9 s the limit has not run out; 0.1 s more reaches 90 s.
    clock.advance(89900ms);
    EXPECT_FALSE(resumed());
    clock.advance(100ms);
    ASSERT_TRUE(resumed(5000ms));
    try {
        words.get();
        FAIL() << "expected a time-out";
    } catch (const AudioActionError& timeout) {
        EXPECT_EQ(timeout.kind(), AudioActionError::Kind::timeout);
    }
    // A timed-out recognition cancels its task.
    EXPECT_TRUE(task->cancelled);
    final({"too", "late"}); // a late result resumes nothing
}

TEST_F(ChunkRecognitionTest, StopCancelsTheRecognition) {
    partial({"hold"});
    // Stopping wins over a partial result still waiting to settle, so the call throws Cancelled
    // instead of returning the word.
    stop.request_stop();
    ASSERT_TRUE(resumed(5000ms));
    EXPECT_THROW(words.get(), Cancelled);
    EXPECT_TRUE(task->cancelled);
}

TEST(ChunkRecognitionRequestTest, OnDeviceIsRequiredOnlyWhenPreferredAndSupported) {
    struct Case {
        bool supports;
        bool prefer;
        bool required;
    };
    // The three cases pair supports with prefer; only when both are true is
    // requiresOnDeviceRecognition set.
    for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        test::ScriptedRecognizer recognizer(c.supports,
                                            [](const auto&, const speech::RecognitionHandler& handler) {
                                                handler(test::resultOf({"yes"}, true), nullptr);
                                            });
        // This call passes no stop token or clock, and the scripted handler answers synchronously
        // with a final result, so it returns at once.
        const Words heard = AudioActionAnalyzer::recognizeChunk("chunk-0.m4a", recognizer, c.prefer);
        EXPECT_EQ(texts(heard), (std::vector<std::string>{"yes"}));
        const auto task = recognizer.waitForTask();
        ASSERT_TRUE(task);
        EXPECT_EQ(task->request.requiresOnDeviceRecognition, c.required) << c.supports << c.prefer;
        EXPECT_TRUE(task->request.shouldReportPartialResults);
        EXPECT_EQ(task->request.url, std::filesystem::path("chunk-0.m4a"));
    }
}

} // namespace
} // namespace quillmark
