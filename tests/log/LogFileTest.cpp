/*
 * Tests StudioLog's log file under a temporary state home: appends racing from many threads, the
 * cut that shrinks the file past logFileCutThreshold, and the tail readers logFileTail and
 * recentLines. The thread tests check each line arrives whole and in per-thread order. The cut
 * test builds a file that lands exactly on the threshold, so one more append forces a cut.
 */
#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "log/StudioLog.h"
#include "platform/foundation/AtomicFile.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Splits on '\n' without keeping breaks; a final '\n' adds no empty line, but inner empty lines
// and an unterminated last line are kept, so "a\n\nb" gives "a", "", "b".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Qt replaces invalid sequences while decoding, so the re-encoded bytes differ from the input
// exactly when it was not valid UTF-8.
bool isValidUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUtf8() ==
           QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

class LogFile : public test::TempHomeTest {
  protected:
    fs::path logFile() const { return temp.stateHome() / "Quillmark" / "quillmark.log"; }
};

TEST_F(LogFile, AppendsFromManyThreadsStayWholeAndNoneIsLost) {
    constexpr int threadCount = 8;
    constexpr int linesPerThread = 250;
    {
        // The jthreads join when the vector is destroyed at the end of the block, so the file is
        // read only after every append has returned.
        std::vector<std::jthread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < linesPerThread; ++i)
                    StudioLog::appendToFile(
                        fmt::format("thread {} line {} {}", t, i, std::string(40 + t, 'x')));
            });
    }
    const auto lines = linesOf(readFileContents(logFile()));
    // 8 threads times 250 lines is 2000; a merged or dropped line changes the count, and the set
    // catches duplicates.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threadCount * linesPerThread));
    std::set<std::string> distinct(lines.begin(), lines.end());
    EXPECT_EQ(distinct.size(), lines.size());
    for (int t = 0; t < threadCount; ++t)
        for (int i = 0; i < linesPerThread; ++i)
            ASSERT_TRUE(distinct.count(fmt::format("thread {} line {} {}", t, i, std::string(40 + t, 'x'))));
}

TEST_F(LogFile, CutsRacingWithAppendsKeepEveryLineWhole) {
    constexpr int threadCount = 6;
    constexpr int linesPerThread = 400;
    auto lineOf = [](int t, int i) {
        // Each line is an 8-character prefix plus 1500 copies of one letter per thread, 1508 bytes
        // before its newline.
        return fmt::format("{:02d}-{:04d} {}", t, i, std::string(1500, 'a' + t));
    };
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < threadCount; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < linesPerThread; ++i)
                    StudioLog::appendToFile(lineOf(t, i));
            });
    }
    const std::string content = readFileContents(logFile());
    // The 1600 bytes of slack allow about one line beyond the threshold.
    EXPECT_LE(content.size(), StudioLog::logFileCutThreshold + 1600);
    EXPECT_TRUE(content.ends_with("\n"));
    std::vector<int> lastIndex(threadCount, -1);
    for (const std::string& line : linesOf(content)) {
        const int t = std::stoi(line.substr(0, 2));
        const int i = std::stoi(line.substr(3, 4));
        ASSERT_EQ(line, lineOf(t, i));
        // The file is a tail of everything appended, so each thread's lines
        // in it run without a gap up to its last one.
        if (lastIndex[t] >= 0) {
            EXPECT_EQ(i, lastIndex[t] + 1);
        }
        lastIndex[t] = i;
    }
    // A thread is either cut out entirely or ends on its final line, because the kept tail always
    // holds the newest appends.
    for (int t = 0; t < threadCount; ++t)
        EXPECT_TRUE(lastIndex[t] == -1 || lastIndex[t] == linesPerThread - 1) << t;
}

TEST_F(LogFile, ACutKeepsTheTailFromAWholeLineAndExactlyTheThresholdIsNotCut) {
    // Lines of multi-byte characters, so a cut by bytes alone would split one.
    const std::string line =
        "2024-05-01T09:30:00Z | open | ~/Vidéos/Café – Mariage.mov | POSIX 2 | Échec | file missing";
    const std::string newest = "2024-05-01T09:31:00Z | job |  |  0 | newest | ";

    // Filled so that one more line of `newest` ends exactly at the threshold.
    const std::size_t fillerSize = StudioLog::logFileCutThreshold - newest.size() - 1;
    std::string filler;
    while (filler.size() + line.size() + 1 <= fillerSize)
        filler += line + "\n";
    // Pads the leftover gap with 'p' and a newline; a one-byte gap gets only the newline.
    if (filler.size() < fillerSize)
        filler += std::string(fillerSize - filler.size() - 1, 'p') + "\n";
    test::writeTextFile(logFile(), filler);
    StudioLog::appendToFile(newest);
    EXPECT_EQ(fs::file_size(logFile()),
              StudioLog::logFileCutThreshold); // exactly at the threshold: kept whole

    StudioLog::appendToFile(newest);
    const std::string cut = readFileContents(logFile());
    EXPECT_LE(cut.size(), StudioLog::logFileKeptBytes);
    // With the check above, the cut discards at most one partial line beyond logFileKeptBytes, so
    // the kept text starts on a line boundary and never splits a multi-byte character.
    EXPECT_GT(cut.size(), StudioLog::logFileKeptBytes - line.size() - 1);
    EXPECT_TRUE(isValidUtf8(cut));
    const auto lines = linesOf(cut);
    EXPECT_EQ(lines.front(), line);
    EXPECT_EQ(lines.back(), newest);
    EXPECT_EQ(lines[lines.size() - 2], newest);
    EXPECT_TRUE(filler.ends_with(cut.substr(0, cut.size() - 2 * (newest.size() + 1))));
}

TEST_F(LogFile, TailSkipsEmptyLinesAndRefusesTextThatIsNotUtf8) {
    EXPECT_EQ(StudioLog::logFileTail(30), ""); // no file yet

    test::writeTextFile(logFile(), "one\n\ntwo\nthree\n\n");
    // Empty lines are skipped before counting, and the result carries no trailing newline.
    EXPECT_EQ(StudioLog::logFileTail(2), "two\nthree");
    EXPECT_EQ(StudioLog::logFileTail(30), "one\ntwo\nthree");
    EXPECT_EQ(StudioLog::recentLines(2), "two\nthree");

    // A lone 0xC3 lead byte makes the file invalid UTF-8, so the tail comes back empty rather than
    // partial.
    test::writeTextFile(logFile(), "one\n\xC3\n");
    EXPECT_EQ(StudioLog::logFileTail(30), "");
    // The memory stands in for it.
    StudioLog::recordFailure("job", std::nullopt, nullptr, "stand-in marker");
    test::writeTextFile(logFile(), "\xFF\xFE");
    EXPECT_TRUE(StudioLog::recentLines(1).ends_with("| stand-in marker"));
}

} // namespace
} // namespace quillmark
