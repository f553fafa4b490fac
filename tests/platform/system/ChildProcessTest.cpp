#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "platform/system/ChildProcess.h"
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

struct Output {
    explicit Output(const fs::path& path) : fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {}
    ~Output() { ::close(fd); }
    int fd;
};

TEST(ChildProcessTest, ArgumentsReachTheToolUntouchedByAnyShell) {
    test::TempDir dir;
    Output out(dir.path() / "out.txt");
    ChildProcess::Options options;
    options.executable = "/bin/sh";
    options.arguments = {
        "-c", "printf '%s|' \"$@\"; echo \"$QM_CHILD_TEST\"", "sh", "a b", "$HOME", "x; rm -rf /", "'q'"};
    options.environment = {{"QM_CHILD_TEST", "set for the child"}};
    options.standardOutput = out.fd;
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

TEST(ChildProcessTest, StoppingTerminatesThenKillsTheWholeGroup) {
    test::TempDir dir;
    ChildProcess::Options options;
    options.executable = "/bin/sh";
    // Ignores the polite signal and leaves a grandchild running.
    options.arguments = {"-c", "trap '' TERM; sleep 30 & echo $! > '" + (dir.path() / "grandchild").string() +
                                   "'; while true; do sleep 0.05; done"};
    options.terminateGrace = std::chrono::milliseconds(200);
    ChildProcess child(options);
    for (int i = 0; i < 300 && contents(dir.path() / "grandchild").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::stop_source stop;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const ChildExit exit = child.wait(stop.get_token());
    EXPECT_EQ(exit, (ChildExit{SIGKILL, true}));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_FALSE(child.running());
    const pid_t grandchild = std::stoi(contents(dir.path() / "grandchild"));
    for (int i = 0; i < 100 && !ended(grandchild); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended(grandchild));
}

} // namespace
} // namespace quillmark
