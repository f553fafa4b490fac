/*
 * Tests PictureConvertFailures, which keeps a count of failed picture conversions for each key.
 * countLoggedFailures counts log lines from picture steps that name exactly the given path,
 * stopping at two. priorCount seeds a key's count from the studio log the first time it is asked
 * and stores counts as strings in one UserDefaults dictionary. record adds one to the stored count
 * and clear removes the key. Concurrent record calls on the same key must not lose updates.
 */
#include "ingest/PictureConvertFailures.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "log/StudioLog.h"
#include "platform/system/UserDefaults.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using namespace PictureConvertFailures;

std::string logLine(std::string_view step, std::string_view path) {
    // Only the step and path change between lines; the tool, error code, message and details stay
    // fixed.
    return StudioLog::formatLine(step, path, "FFmpeg", -1094995529, "Could not read.", "1024 bytes, .mkv");
}

TEST(PictureConvertFailures, CountsOnlyLogLinesOfPictureStepsThatNameExactlyThisFile) {
    struct Case {
        std::string label;
        std::vector<std::string> lines;
        int expected;
    };
    const std::string path = "~/Movies/clip.mkv";
    const Case cases[] = {
        {"one remux line", {logLine("remux", path)}, 1},
        {"remux and reencode", {logLine("remux", path), logLine("reencode", path)}, 2},
        {"counting stops at two",
         {logLine("remux", path), logLine("remux", path), logLine("remux", path)},
         2},
        {"audio step", {logLine("audio", path)}, 0},
        {"container step", {logLine("container", path)}, 0},
        {"a file whose name merely contains it", {logLine("remux", "~/Movies/old clip.mkv")}, 0},
        {"a longer path", {logLine("remux", "~/Movies/clip.mkv.bak")}, 0},
        {"same name in another folder", {logLine("remux", "~/Other/clip.mkv")}, 0},
        {"empty lines between", {"", logLine("reencode", path), ""}, 1},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const auto& line : c.lines)
            text += line + "\n";
        EXPECT_EQ(countLoggedFailures(text, path), c.expected) << c.label;
    }
    // An empty path counts nothing even when a line names the empty path.
    EXPECT_EQ(countLoggedFailures(logLine("remux", "") + "\n", ""), 0);
}

class PictureConvertMemory : public test::TempHomeTest {};

TEST_F(PictureConvertMemory, SeedsFromTheLogRecordsAndClears) {
    const auto master = temp.home() / "Movies" / "clip.mkv";
    test::writeTextFile(StudioLog::logFileURL(), logLine("remux", "~/Movies/clip.mkv") + "\n" +
                                                     logLine("remux", "~/Movies/my clip.mkv") + "\n");
    // With nothing stored, the count comes from the log, where only the first line names exactly
    // ~/Movies/clip.mkv, and that count is stored at once.
    EXPECT_EQ(priorCount("aaaa", master), 1);
    EXPECT_EQ(UserDefaults::standard().stringDictionary(defaultsKey),
              (std::map<std::string, std::string>{{"aaaa", "1"}}));
    // record raises the stored 1 to 2, and priorCount then reads the stored value instead of the
    // log.
    EXPECT_EQ(record("aaaa"), 2);
    EXPECT_EQ(priorCount("aaaa", master), 2);
    clear("aaaa");
    EXPECT_EQ(UserDefaults::standard().stringDictionary(defaultsKey), (std::map<std::string, std::string>{}));

    // A stored 0 is treated as absent; unreadable stored values are dropped.
    UserDefaults::standard().setStringDictionary(defaultsKey, {{"bbbb", "0"}, {"cccc", "two"}});
    // The stored 0 counts as absent, so the log's one matching line gives 1 again.
    EXPECT_EQ(priorCount("bbbb", master), 1);
    EXPECT_EQ(priorCount("dddd", temp.home() / "other.mkv"), 0);
    // The unreadable "two" is dropped, so counting starts from nothing and the first record gives
    // 1.
    EXPECT_EQ(record("cccc"), 1);
}

TEST_F(PictureConvertMemory, ConcurrentRecordsLoseNoCount) {
    std::vector<std::jthread> threads;
    // Six threads split three and three between two keys, each recording 15 times, so each key
    // must end at 3 × 15 = 45.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 15; ++i)
                record(t % 2 == 0 ? "even" : "odd");
        });
    // Clearing the vector joins every jthread, so all records are done before the dictionary is
    // read.
    threads.clear();
    const auto stored = UserDefaults::standard().stringDictionary(defaultsKey);
    EXPECT_EQ(stored, (std::map<std::string, std::string>{{"even", "45"}, {"odd", "45"}}));
}

} // namespace
} // namespace quillmark
