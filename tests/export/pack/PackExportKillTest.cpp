// A process killed at any moment of a pack export leaves either no pack or a
// whole one under the pack's name; at most its own staging folder is left
// over, and the next export neither trips on it nor touches it.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "export/pack/PackExport.h"
#include "export/pack/PackExportEndToEndFixture.h"
#include "support/TempHome.h"

extern char** environ;

namespace quillmark {
namespace {

namespace fs = std::filesystem;

constexpr const char* mediaVariable = "QM_PACK_KILL_MEDIA";
constexpr const char* destinationVariable = "QM_PACK_KILL_DESTINATION";
// The child writes each report as a line to this descriptor.
constexpr int reportDescriptor = 3;
constexpr int rounds = 4;

// A staging folder: the pack's name with " (exporting)", made unique with "-2", "-3", …
bool isStaging(const fs::path& entry) {
    return entry.filename().string().find(" (exporting)") != std::string::npos;
}

MediaExportResult exportInto(const fs::path& media, const fs::path& destination,
                             const MediaExporter::PackProgress& progress) {
    return MediaExporter::exportPack(media / "master.mp4", destination,
                                     test::packProject(test::packMediaIn(media)), StudioProfile{},
                                     test::packOptions(), LibraryLocations{}, media / "cache", progress, {});
}

void writeLine(const std::string& text) {
    const std::string line = text + "\n";
    for (std::size_t sent = 0; sent < line.size();) {
        const ssize_t written = ::write(reportDescriptor, line.data() + sent, line.size() - sent);
        if (written < 0)
            return;
        sent += static_cast<std::size_t>(written);
    }
}

// The child: one export, each report sent to the parent, until it is killed.
TEST(PackExportKillChild, ExportsUntilKilled) {
    const char* media = std::getenv(mediaVariable);
    const char* destination = std::getenv(destinationVariable);
    if (media == nullptr || destination == nullptr)
        GTEST_SKIP() << "runs only as the child process of the pack export kill test";
    exportInto(media, destination, [](const std::string& message, double) { writeLine(message); });
    writeLine("exported");
}

// Starts the child with its reports on a pipe; returns its process and the reading end.
std::pair<pid_t, int> startChild(const fs::path& media, const fs::path& destination) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {0, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], reportDescriptor);
    ::setenv(mediaVariable, media.c_str(), 1);
    ::setenv(destinationVariable, destination.c_str(), 1);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=PackExportKillChild.*";
    char* arguments[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environ);
    ::unsetenv(mediaVariable);
    ::unsetenv(destinationVariable);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        return {0, -1};
    }
    return {child, ends[0]};
}

// Reads report lines until `count` have come or the pipe ends; returns how
// many came. A byte at a time, so the kill follows the chosen report and no later one.
int readReports(int descriptor, int count) {
    int lines = 0;
    char byte = 0;
    while (lines < count && ::read(descriptor, &byte, 1) == 1)
        lines += byte == '\n' ? 1 : 0;
    return lines;
}

// Every file below each leftover staging folder.
std::map<fs::path, std::vector<fs::path>> leftovers(const fs::path& destination) {
    std::map<fs::path, std::vector<fs::path>> found;
    for (const auto& entry : fs::directory_iterator(destination))
        if (isStaging(entry.path()))
            found[entry.path()] = test::filesBelow(entry.path());
    return found;
}

class PackExportKill : public test::TempHomeTest {};

TEST_F(PackExportKill, AKilledExportLeavesNoPackOrAWholeOneAndTheNextExportGoesOn) {
    QM_REQUIRE_PACK_MEDIA_TOOLS();
    const fs::path media = temp.home() / "media";
    fs::create_directories(media);
    const test::PackMedia made = test::makePackMedia(media);
    ASSERT_FALSE(made.master.empty() || made.vocals.empty() || made.instrumental.empty());
    const fs::path destination = temp.home() / "out";
    fs::create_directories(destination);

    // A whole export first: the number of its reports spans the kill moments.
    const fs::path counted = temp.home() / "counted";
    fs::create_directories(counted);
    int reports = 0;
    exportInto(media, counted, [&reports](const std::string&, double) { ++reports; });
    ASSERT_GT(reports, 1);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        // Killed right after one of the reports, the last ("Export complete") included.
        const int killAt = std::uniform_int_distribution<int>(1, reports)(random);
        SCOPED_TRACE(fmt::format("round {}, killed after report {} of {}", round, killAt, reports));
        const auto [child, reading] = startChild(media, destination);
        ASSERT_GT(child, 0);
        const int seen = readReports(reading, killAt);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(reading);
        ASSERT_EQ(seen, killAt) << "the child ended before the report";

        for (const auto& entry : fs::directory_iterator(destination)) {
            if (!isStaging(entry.path())) {
                EXPECT_TRUE(test::isWholePack(entry.path()));
            }
        }
    }

    const auto before = leftovers(destination);
    const MediaExportResult result = exportInto(media, destination, {});
    EXPECT_TRUE(test::isWholePack(result.outputURL));
    EXPECT_EQ(leftovers(destination), before);
}

} // namespace
} // namespace quillmark
