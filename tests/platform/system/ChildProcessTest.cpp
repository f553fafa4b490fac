#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/foundation/UniqueFd.h"
#include "platform/system/ChildProcess.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Ended: no such process, or only its zombie left for its new parent to reap.
bool ended(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return true;
    const std::string stat = contents("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

UniqueFd output(const fs::path& path) {
    return UniqueFd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
}

TEST(ChildProcessTest, ArgumentsReachTheToolUntouchedByAnyShell) {
    test::TempDir dir;
    const UniqueFd out = output(dir.path() / "out.txt");
    ChildProcess::Options options;
    options.executable = "/bin/sh";
    options.arguments = {
        "-c", "printf '%s|' \"$@\"; echo \"$QM_CHILD_TEST\"", "sh", "a b", "$HOME", "x; rm -rf /", "'q'"};
    options.environment = {{"QM_CHILD_TEST", "set for the child"}};
    options.standardOutput = out.get();
    ChildProcess child(options);
    EXPECT_EQ(child.wait(), (ChildExit{0, false}));
    EXPECT_EQ(contents(dir.path() / "out.txt"), "a b|$HOME|x; rm -rf /|'q'|set for the child\n");
}

TEST(ChildProcessTest, ExitCodesAndSignalsAreReported) {
    ChildProcess::Options options;
    options.executable = "/bin/sh";
    options.arguments = {"-c", "exit 7"};
    EXPECT_EQ(ChildProcess(options).wait(), (ChildExit{7, false}));
    options.arguments = {"-c", "kill -9 $$"};
    const ChildExit killed = ChildProcess(options).wait();
    EXPECT_EQ(killed, (ChildExit{SIGKILL, true}));
    EXPECT_FALSE(killed.succeeded());
}

TEST(ChildProcessTest, AToolThatCannotStartThrowsItsReason) {
    ChildProcess::Options options;
    options.executable = "/no/such/tool";
    try {
        ChildProcess child(options);
        FAIL() << "a missing tool started";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(error.what()).find("Could not start tool"), std::string::npos) << error.what();
    }
}

TEST(ChildProcessTest, TheToolRunsInItsWorkingFolder) {
    test::TempDir dir;
    const fs::path folder = dir.path() / "work";
    fs::create_directories(folder);
    const UniqueFd out = output(dir.path() / "out.txt");
    ChildProcess::Options options;
    options.executable = "/bin/sh";
    options.arguments = {"-c", "pwd; echo here > made.txt"};
    options.workingDirectory = folder;
    options.standardOutput = out.get();
    EXPECT_EQ(ChildProcess(options).wait(), (ChildExit{0, false}));
    EXPECT_EQ(contents(dir.path() / "out.txt"), folder.string() + "\n");
    EXPECT_EQ(contents(folder / "made.txt"), "here\n");

    options.workingDirectory = dir.path() / "missing";
    try {
        ChildProcess child(options);
        FAIL() << "a tool started in a missing folder";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
}

// Waits until `pid` has ended, woken by its end rather than by polling.
bool waitForEnd(pid_t pid) {
    const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0)
        return errno == ESRCH; // already gone
    pollfd end{handle, POLLIN, 0};
    const int ready = ::poll(&end, 1, 10000);
    ::close(handle);
    return ready == 1;
}

TEST(ChildProcessTest, StoppingTerminatesThenKillsTheWholeGroupAfterTheGrace) {
    // Ignores the polite signal and leaves a grandchild running (which
    // inherits the ignored signal); tells the test the grandchild's id.
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    ChildProcess::Options options;
    options.executable = "/bin/sh";
    options.arguments = {"-c", "trap '' TERM; sleep 30 & echo $!; while true; do sleep 0.05; done"};
    options.standardOutput = pipe[1];
    test::ManualClock clock;
    options.clock = &clock;
    options.terminateGrace = std::chrono::seconds(3);
    ChildProcess child(options);
    ::close(pipe[1]);
    std::string line;
    for (char c; ::read(pipe[0], &c, 1) == 1 && c != '\n';)
        line += c;
    ::close(pipe[0]);
    const pid_t grandchild = std::stoi(line);

    std::stop_source stop;
    stop.request_stop();
    auto exit = std::async(std::launch::async, [&] { return child.wait(stop.get_token()); });
    ASSERT_TRUE(clock.waitForSleepers(1)); // terminated, and the grace runs
    EXPECT_FALSE(ended(child.pid()));
    clock.advance(std::chrono::milliseconds(2990));
    ASSERT_TRUE(clock.waitForSleepsBegun(2));
    EXPECT_FALSE(ended(child.pid()));
    clock.advance(std::chrono::milliseconds(10));
    EXPECT_EQ(exit.get(), (ChildExit{SIGKILL, true}));
    EXPECT_FALSE(child.running());
    EXPECT_TRUE(waitForEnd(grandchild));
}

} // namespace
} // namespace quillmark
