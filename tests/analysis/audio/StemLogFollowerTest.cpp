#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "analysis/audio/VocalStemSplitter.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace VocalStemSplitter;

TEST(StemLogFollowerTest, ReadTailKeepsTheLastBytesAndRepairsACutCharacter) {
    test::TempDir dir;
    EXPECT_EQ(readTail(dir.path() / "missing.txt", 12000), "");
    const fs::path file = test::writeTextFile(dir.path() / "log.txt", "abc\xC3\xA9xyz"); // "abcéxyz"
    EXPECT_EQ(readTail(file, 100), "abc\xC3\xA9xyz");
    EXPECT_EQ(readTail(file, 4), "\xEF\xBF\xBDxyz"); // half of "é" becomes U+FFFD
    EXPECT_EQ(readTail(file, 0), "");
}

class Follower {
  public:
    Follower(fs::path out, fs::path err)
        : thread_([this, out, err](std::stop_token stop) {
              followLogs(
                  out, err,
                  [this](const StemSplitSignal& signal) {
                      std::lock_guard lock(mutex_);
                      signals_.push_back(signal);
                  },
                  stop);
          }) {}
    std::vector<StemSplitSignal> signals() {
        std::lock_guard lock(mutex_);
        return signals_;
    }
    void stop() {
        thread_.request_stop();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::vector<StemSplitSignal> signals_;
    std::jthread thread_;
};

TEST(StemLogFollowerTest, SendsTheNewestReadingStandardOutputLast) {
    test::TempDir dir;
    const fs::path out = dir.path() / "out.txt";
    const fs::path err =
        test::writeTextFile(dir.path() / "err.txt", " 45%|####   | 58.5/128.7 [00:10<00:12]\r");
    Follower follower(out, err);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Same length in characters as before: not parsed again.
    test::writeTextFile(err, " 46%|####   | 58.6/128.7 [00:10<00:12]\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    test::writeTextFile(out, "100%\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    follower.stop();
    EXPECT_EQ(follower.signals(),
              (std::vector<StemSplitSignal>{StemSplitMediaTime{58.5, 128.7}, StemSplitFraction{1.0}}));
}

TEST(StemLogFollowerTest, StopsPromptlyAndSendsNothingWithoutReadings) {
    test::TempDir dir;
    const fs::path err = test::writeTextFile(dir.path() / "err.txt", "Loading model\n");
    Follower follower(dir.path() / "none.txt", err);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto started = std::chrono::steady_clock::now();
    follower.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    EXPECT_TRUE(follower.signals().empty());
}

} // namespace
} // namespace quillmark
