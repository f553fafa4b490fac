#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include <gtest/gtest.h>

#include "platform/speech/PocketSphinxRecognizer.h"
#include "platform/speech/SphinxDecoder.h"
#include "support/TempHome.h"

namespace quillmark::speech {
namespace {

using namespace std::chrono_literals;

// Everything one recognition task reported.
struct Outcome {
    int partials = 0;
    std::optional<SpeechRecognitionResult> final;
    std::exception_ptr error;
};

class Collector {
  public:
    RecognitionHandler handler() {
        return [this](const std::optional<SpeechRecognitionResult>& result, std::exception_ptr error) {
            std::lock_guard lock(mutex_);
            if (result && !result->isFinal)
                ++outcome_.partials;
            if (result && result->isFinal)
                outcome_.final = result;
            if (error)
                outcome_.error = error;
            if ((result && result->isFinal) || error) {
                ended_ = true;
                changed_.notify_all();
            }
        };
    }
    bool waitForEnd(std::chrono::seconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return ended_; });
    }
    Outcome outcome() {
        std::lock_guard lock(mutex_);
        return outcome_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Outcome outcome_;
    bool ended_ = false;
};

bool haveSpeechTools() {
    return std::system("command -v espeak-ng >/dev/null 2>&1") == 0;
}

std::filesystem::path speak(const std::filesystem::path& folder, const std::string& name,
                            const std::string& text) {
    const std::filesystem::path file = folder / name;
    const std::string command = "espeak-ng -w '" + file.string() + "' '" + text + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return file;
}

Outcome recognise(const std::filesystem::path& file) {
    PocketSphinxRecognizer recognizer;
    Collector collector;
    auto task = recognizer.recognitionTask({file, true, false, true}, collector.handler());
    EXPECT_TRUE(collector.waitForEnd(120s));
    return collector.outcome();
}

class PocketSphinxRecognizerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!englishModelInstalled())
            GTEST_SKIP() << "the pocketsphinx US English model is not installed";
        if (!haveSpeechTools())
            GTEST_SKIP() << "espeak-ng is needed to make speech";
    }
    test::TempDir folder;
};

TEST_F(PocketSphinxRecognizerTest, SpeechArrivesAsTimedWordsWithPartialResultsFirst) {
    const auto file = speak(folder.path(), "speech.wav",
                            "Hello world. This is a test of the speech recognition system. "
                            "We are going to see how well it works.");
    const Outcome outcome = recognise(file);
    ASSERT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.final);
    EXPECT_GT(outcome.partials, 0);
    const auto& words = outcome.final->bestTranscription;
    ASSERT_GE(words.size(), 5U);
    double previous = -1;
    for (const TranscriptionSegment& word : words) {
        EXPECT_FALSE(word.substring.empty());
        EXPECT_EQ(word.substring.find('('), std::string::npos) << word.substring;
        EXPECT_NE(word.substring.front(), '<') << word.substring;
        EXPECT_GE(word.timestamp, previous);
        EXPECT_GT(word.duration, 0);
        EXPECT_LT(word.timestamp + word.duration, 8.0); // the speech lasts about 7 s
        EXPECT_GE(word.confidence, 0.0F);
        EXPECT_LE(word.confidence, 1.0F);
        previous = word.timestamp;
    }
    EXPECT_LT(words.front().timestamp, 1.5);
    EXPECT_GT(words.back().timestamp, 4.0); // words from the last sentence too
}

TEST_F(PocketSphinxRecognizerTest, SameFileGivesTheSameWordsWhateverTheDecoderHeardBefore) {
    const auto first = speak(folder.path(), "first.wav", "The quick brown fox jumps over the lazy dog.");
    const auto other =
        speak(folder.path(), "other.wav", "Seven silver swans swam silently seaward at night.");
    const Outcome before = recognise(first);
    recognise(other);
    const Outcome after = recognise(first);
    ASSERT_TRUE(before.final);
    ASSERT_TRUE(after.final);
    EXPECT_EQ(before.final->bestTranscription, after.final->bestTranscription);
}

TEST_F(PocketSphinxRecognizerTest, UnreadableFileEndsWithAnError) {
    const auto file = test::writeTextFile(folder.path() / "not-audio.m4a", "no sound here");
    const Outcome outcome = recognise(file);
    EXPECT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.final);
}

TEST_F(PocketSphinxRecognizerTest, CancelledTaskEndsWithAnError) {
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "This sentence keeps the recognizer busy for a while. ";
    const auto file = speak(folder.path(), "long.wav", text);
    PocketSphinxRecognizer recognizer;
    Collector collector;
    auto task = recognizer.recognitionTask({file, true, false, true}, collector.handler());
    task->cancel();
    ASSERT_TRUE(collector.waitForEnd(30s));
    const Outcome outcome = collector.outcome();
    EXPECT_TRUE(outcome.error);
    EXPECT_FALSE(outcome.final);

    // The decoder it leaves behind hears the next file.
    const Outcome next =
        recognise(speak(folder.path(), "next.wav", "The quick brown fox jumps over the lazy dog."));
    ASSERT_TRUE(next.final) << "the next recognition failed";
    EXPECT_FALSE(next.final->bestTranscription.empty());
}

TEST(SpeechRecognizerFactoryTest, EnglishLocalesHaveARecognizerOthersNone) {
    EXPECT_TRUE(makeSpeechRecognizer("en-US"));
    EXPECT_TRUE(makeSpeechRecognizer("en_GB.UTF-8"));
    EXPECT_FALSE(makeSpeechRecognizer("de-DE"));
    EXPECT_FALSE(makeSpeechRecognizer("C"));
    EXPECT_FALSE(makeSpeechRecognizer(""));
    EXPECT_EQ(speechAuthorizationStatus(), SpeechAuthorizationStatus::authorized);
}

} // namespace
} // namespace quillmark::speech
