#pragma once

// An outside tool run as a child process: an executable and an argument
// vector (never a shell), its own environment changes, its standard output
// and error sent to files the caller opened. The child leads its own process
// group, so stopping it stops whatever it started; a stop goes in stages
// (terminate, then kill after a grace period).

#include <chrono>
#include <filesystem>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "platform/foundation/Clock.h"

namespace quillmark {

struct ChildExit {
    int status = 0;        // the exit code, or the signal number when a signal ended it
    bool signaled = false; // ended by a signal
    bool succeeded() const { return !signaled && status == 0; }
    bool operator==(const ChildExit&) const = default;
};

class ChildProcess {
  public:
    struct Options {
        std::filesystem::path executable;
        std::vector<std::string> arguments; // without the program name
        // Set on top of this process's own environment (existing values replaced).
        std::vector<std::pair<std::string, std::string>> environment;
        int standardOutput = -1; // an open descriptor, -1 for /dev/null
        int standardError = -1;
        std::chrono::milliseconds terminateGrace{3000};
        // Times the grace period and the checks for the end within it; it
        // must outlive the child.
        const Clock* clock = &systemClock();
        // The child's current folder; empty keeps this process's own. A
        // relative executable path is looked up from this folder.
        std::filesystem::path workingDirectory{};
    };

    // Launches the child; throws std::system_error with the reason when it
    // cannot be started (missing or not executable file, a working folder
    // it cannot enter…).
    explicit ChildProcess(const Options& options);
    // Stops a child still running (terminate, then kill) and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();

    // Waits for the child to end. When `stop` is requested first, the child is
    // stopped in stages and its exit is returned; the caller decides that the
    // work was cancelled.
    ChildExit wait(std::stop_token stop = {});

    // SIGTERM to the child's group, SIGKILL after the grace period; returns
    // once the child has ended. Does nothing when it already has.
    void terminate();

  private:
    bool reap(bool block);
    // Returns once the child has ended or `stop` is requested (the child may
    // still have to be reaped).
    void waitForEndOrStop(std::stop_token stop);

    pid_t pid_ = -1;
    std::chrono::milliseconds grace_;
    const Clock* clock_;
    bool ended_ = false;
    ChildExit exit_;
};

} // namespace quillmark
