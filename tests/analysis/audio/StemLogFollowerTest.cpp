#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "analysis/audio/VocalStemSplitter.h"
#include "support/ManualClock.h"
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

// Follows the two logs on a manual clock; each sleep of the follower marks the
// end of one reading.
class Follower {
  public:
    Follower(fs::path out, fs::path err, const Clock& clock)
        : thread_([this, out, err, &clock](std::stop_token stop) {
              followLogs(
                  out, err,
                  [this](const StemSplitSignal& signal) {
                      std::lock_guard lock(mutex_);
                      signals_.push_back(signal);
                  },
                  stop, clock);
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

TEST(StemLogFollowerTest, SendsTheNewestReadingOnEachTickStandardOutputLast) {
    test::TempDir dir;
    const fs::path out = dir.path() / "out.txt";
    const fs::path err =
        test::writeTextFile(dir.path() / "err.txt", " 45%|####   | 58.5/128.7 [00:10<00:12]\r");
    test::ManualClock clock;
    Follower follower(out, err, clock);
    ASSERT_TRUE(clock.waitForSleepsBegun(1)); // the first reading comes at once
    EXPECT_EQ(follower.signals(), (std::vector<StemSplitSignal>{StemSplitMediaTime{58.5, 128.7}}));

    // Same length in characters as before: not parsed again.
    test::writeTextFile(err, " 46%|####   | 58.6/128.7 [00:10<00:12]\r");
    clock.advance(std::chrono::milliseconds(400));
    ASSERT_TRUE(clock.waitForSleepsBegun(2));
    EXPECT_EQ(follower.signals().size(), 1u);

    // Nothing is read before the next tick.
    test::writeTextFile(out, "100%\n");
    clock.advance(std::chrono::milliseconds(399));
    EXPECT_EQ(clock.nextDeadline(), clock.now() + std::chrono::milliseconds(1));
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(clock.waitForSleepsBegun(3));
    follower.stop();
    EXPECT_EQ(follower.signals(),
              (std::vector<StemSplitSignal>{StemSplitMediaTime{58.5, 128.7}, StemSplitFraction{1.0}}));
}

TEST(StemLogFollowerTest, AStopEndsTheWaitForTheNextTickAndNothingIsSentWithoutReadings) {
    test::TempDir dir;
    const fs::path err = test::writeTextFile(dir.path() / "err.txt", "Loading model\n");
    test::ManualClock clock;
    Follower follower(dir.path() / "none.txt", err, clock);
    ASSERT_TRUE(clock.waitForSleepers(1));
    follower.stop(); // returns only when the stop reaches the sleeping follower
    EXPECT_TRUE(follower.signals().empty());
}

} // namespace
} // namespace quillmark
