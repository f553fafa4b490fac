// The library on disk must always be a whole library: a process killed in the
// middle of a save leaves either the old or the new content, never half.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/library/LibraryFile.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"

// posix_spawn is handed this process's environment, which includes the two variables set just
// before the spawn.
extern char** environ;

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// These variables tell the child which folder to save into and which marker file to write. Without
// them the child test skips.
constexpr const char* folderVariable = "QM_LIBRARY_KILL_FOLDER";
constexpr const char* markerVariable = "QM_LIBRARY_KILL_MARKER";
// isWholeLibrary checks this count. Each generation writes 120 projects of eight stills each.
constexpr std::size_t projectCount = 120;

// One saved generation: every project carries the generation in its name, so
// a library mixed from two saves is told apart from a whole one.
PersistedState generation(int number) {
    PersistedState state;
    state.studio.name = fmt::format("generation {}", number);
    for (std::size_t index = 0; index < projectCount; ++index) {
        // The artist is the generation name, which isWholeLibrary compares against studio.name.
        QuillmarkProject project = test::namedProject(state.studio.name);
        project.song = fmt::format("song {}", index);
        for (int still = 0; still < 8; ++still) {
            CandidateFrame frame;
            frame.id = Uuid::random();
            frame.timestamp = still * 2.0;
            frame.thumbnailPath = fmt::format("/cache/{}/{}.jpg", index, still);
            project.frames.push_back(frame);
        }
        state.projects.push_back(std::move(project));
    }
    return state;
}

// A whole library of one generation, or a failure.
::testing::AssertionResult isWholeLibrary(const fs::path& file) {
    // A library fails if it cannot be decoded, if it has the wrong project count, or if any artist
    // differs from the studio name, which would mean two generations were mixed.
    const auto loaded = decodeLibrary(file);
    if (!loaded)
        return ::testing::AssertionFailure() << file << " does not decode";
    if (loaded->projects.size() != projectCount)
        return ::testing::AssertionFailure() << file << " holds " << loaded->projects.size() << " projects";
    for (const auto& project : loaded->projects)
        if (project.artist != loaded->studio.name)
            return ::testing::AssertionFailure()
                   << file << " mixes " << project.artist << " into " << loaded->studio.name;
    return ::testing::AssertionSuccess();
}

// The child: saves new generations as fast as it can until it is killed.
TEST(LibrarySaveKillChild, SavesUntilKilled) {
    const char* folder = std::getenv(folderVariable);
    const char* marker = std::getenv(markerVariable);
    if (folder == nullptr || marker == nullptr)
        GTEST_SKIP() << "runs only as the child process of the library kill test";
    bool didBackup = false;
    // Seeding with the pid lets each round's child draw its own run of generation numbers from 0
    // to 99999.
    std::mt19937 random(static_cast<unsigned>(::getpid()));
    for (int number = 1;; ++number) {
        writeLibraryFile(folder, encodeLibrary(generation(static_cast<int>(random() % 100000))), didBackup);
        // The marker appears only after the first save has finished, so a library already exists
        // on disk before the parent kills the child.
        if (number == 1)
            test::writeTextFile(marker, "saving");
    }
}

class LibrarySaveKill : public test::TempHomeTest {};

TEST_F(LibrarySaveKill, AProcessKilledWhileSavingLeavesAWholeLibraryAndAWholeBackup) {
    const fs::path folder = temp.home() / "library";
    // The seed appears in every failure message. It sets the random delays before each kill.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(fmt::format("seed {}", seed));
    std::mt19937 random(seed);

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        const fs::path marker = temp.home() / fmt::format("marker-{}", round);
        ::setenv(folderVariable, folder.c_str(), 1);
        ::setenv(markerVariable, marker.c_str(), 1);
        // The child is this same test binary, filtered down to the child test and found through
        // /proc/self/exe.
        std::string self = fs::read_symlink("/proc/self/exe").string();
        std::string filter = "--gtest_filter=LibrarySaveKillChild.*";
        char* arguments[] = {self.data(), filter.data(), nullptr};
        pid_t child = 0;
        // The variables are unset before the ASSERT, even if the spawn failed. Otherwise the child
        // test would loop forever when it runs in this parent process.
        const int spawned = ::posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ);
        ::unsetenv(folderVariable);
        ::unsetenv(markerVariable);
        ASSERT_EQ(spawned, 0);

        // Polls every 2 ms, for up to 20 seconds, until the marker exists.
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (!fs::exists(marker) && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(2ms);
        const bool started = fs::exists(marker);
        // A delay of 0 to 249 ms moves the kill to a different point in the save loop each round.
        if (started)
            std::this_thread::sleep_for(std::chrono::milliseconds(random() % 250));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "the saving child never started";
        // WIFSIGNALED shows the child died from the kill rather than exiting by itself, for
        // example by skipping.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";

        EXPECT_TRUE(isWholeLibrary(folder / "projects.json"));
        // In round 0 the child's first save finds no library, so a backup may not exist yet. From
        // round 1 on, the previous round's library is already there to be backed up.
        if (round > 0) {
            EXPECT_TRUE(isWholeLibrary(folder / "projects.json.previous"));
        }
    }
}

} // namespace
} // namespace quillmark
