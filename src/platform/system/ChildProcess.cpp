/*
 * Starts an outside executable with posix_spawn, with no shell in between, then follows it until
 * it ends. The constructor builds the argument and environment vectors, sends standard input to
 * /dev/null and output to the caller's descriptors, and makes the child lead a new process group.
 * Every later call goes through reap, which collects the exit status once and latches it in ended_
 * and exit_. wait sleeps on a pidfd and an eventfd between checks. terminate sends SIGTERM, then
 * SIGKILL after the grace period, timed by the injected clock; the destructor calls terminate.
 */
#include "platform/system/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/foundation/UniqueFd.h"

extern char** environ;

namespace quillmark {

namespace {

// The gap between checks, both in the fallback without pidfds and within terminate's grace period;
// 3000 ms of grace gives about 300 checks.
constexpr std::chrono::milliseconds pollInterval{10};

// Sleeps for the duration, or less if `stop` is requested. The predicate is always false, so only
// the timeout or the stop token ends the wait.
void pause(std::stop_token stop, std::chrono::milliseconds duration) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, duration, [] { return false; });
}

// Copies this process's environment and applies the changes on top. A name repeated in environ
// keeps its first value, and new names are added after the existing ones. For example, with A=1
// and B=2 in environ and changes {B,3},{C,4}, the result is A=1, B=3, C=4.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& changes) {
    std::map<std::string, std::string> variables;
    std::vector<std::string> order;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = text.substr(0, equals);
        if (variables.emplace(name, text.substr(equals + 1)).second)
            order.push_back(name);
    }
    for (const auto& [name, value] : changes) {
        if (variables.find(name) == variables.end())
            order.push_back(name);
        variables[name] = value;
    }
    std::vector<std::string> result;
    for (const std::string& name : order)
        result.push_back(name + "=" + variables[name]);
    return result;
}

// Builds the null-terminated char* array that posix_spawn expects. The pointers point into
// `texts`, so those strings must stay alive and unchanged until the spawn is done.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (std::string& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// RAII holders, so the spawn objects are destroyed on every path out of the constructor, including
// each throw from checked.
struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

// The posix_spawn family returns an error number instead of setting errno, so that number becomes
// the system_error code.
void checked(int code, const char* what) {
    if (code != 0)
        throw std::system_error(code, std::generic_category(), what);
}

} // namespace

ChildProcess::ChildProcess(const Options& options) : grace_(options.terminateGrace), clock_(options.clock) {
    // argv[0] is the executable path itself; the caller's arguments follow it.
    std::vector<std::string> argumentTexts{options.executable.string()};
    argumentTexts.insert(argumentTexts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environmentTexts = environmentWith(options.environment);
    std::vector<char*> argv = pointers(argumentTexts);
    std::vector<char*> envp = pointers(environmentTexts);

    SpawnActions files;
    checked(posix_spawn_file_actions_addopen(&files.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0),
            "Could not prepare the tool's input");
    const std::pair<int, int> outputs[] = {{options.standardOutput, STDOUT_FILENO},
                                           {options.standardError, STDERR_FILENO}};
    for (const auto& [from, to] : outputs) {
        if (from >= 0)
            checked(posix_spawn_file_actions_adddup2(&files.actions, from, to),
                    "Could not prepare the tool's output");
        else
            checked(posix_spawn_file_actions_addopen(&files.actions, to, "/dev/null", O_WRONLY, 0),
                    "Could not prepare the tool's output");
    }
    // A folder the child cannot enter makes the spawn fail with its reason.
    if (!options.workingDirectory.empty())
        checked(posix_spawn_file_actions_addchdir_np(&files.actions, options.workingDirectory.c_str()),
                "Could not prepare the tool's working folder");

    // Resets the child's signal state: it starts with nothing blocked, and SIGPIPE, SIGTERM and
    // SIGINT go back to their default actions even if this process ignores them. Without this, the
    // child would inherit this process's mask and could ignore terminate's SIGTERM.
    SpawnAttributes spawn;
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    checked(posix_spawnattr_setsigmask(&spawn.attributes, &noSignals), "Could not prepare the tool");
    checked(posix_spawnattr_setsigdefault(&spawn.attributes, &defaults), "Could not prepare the tool");
    // Process group 0 puts the child in a new group whose id is its own pid. That is what lets
    // kill(-pid_) reach the child and everything it starts.
    checked(posix_spawnattr_setpgroup(&spawn.attributes, 0), "Could not prepare the tool");
    checked(posix_spawnattr_setflags(&spawn.attributes,
                                     POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
            "Could not prepare the tool");

    pid_t child = -1;
    // posix_spawn, unlike posix_spawnp, does no PATH search. The chdir action runs before exec, so
    // a relative path is resolved from the working folder.
    const int spawned = posix_spawn(&child, options.executable.c_str(), &files.actions, &spawn.attributes,
                                    argv.data(), envp.data());
    if (spawned != 0)
        throw std::system_error(spawned, std::generic_category(),
                                "Could not start " + options.executable.filename().string());
    // Set only after a successful spawn; while it is -1, terminate does nothing.
    pid_ = child;
}

ChildProcess::~ChildProcess() {
    terminate();
}

// Collects the child's exit at most once; after that it answers from ended_ and exit_ and never
// calls waitpid again. With `block` false it returns false while the child still runs (waitpid
// returns 0 under WNOHANG). It retries calls interrupted by a signal.
bool ChildProcess::reap(bool block) {
    if (ended_)
        return true;
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0)
        return false;
    ended_ = true;
    if (result < 0) {
        exit_ = ChildExit{.status = -1, .signaled = false}; // reaped elsewhere: nothing more to learn
        return true;
    }
    if (WIFSIGNALED(status))
        exit_ = ChildExit{.status = WTERMSIG(status), .signaled = true};
    else
        exit_ = ChildExit{.status = WEXITSTATUS(status), .signaled = false};
    // Whatever the child left running in its group goes with it.
    ::kill(-pid_, SIGKILL);
    return true;
}

// Asks without blocking, and reaps the child if it has just ended.
bool ChildProcess::running() {
    return !reap(false);
}

// Alternates between a non-blocking reap and a sleep until the child ends or a stop arrives. On a
// stop, terminate blocks until the child is reaped, so exit_ is filled either way.
ChildExit ChildProcess::wait(std::stop_token stop) {
    while (!reap(false)) {
        if (stop.stop_requested()) {
            terminate();
            break;
        }
        waitForEndOrStop(stop);
    }
    return exit_;
}

// When woken by the child's end, this returns without reaping; the caller's next reap collects the
// status.
void ChildProcess::waitForEndOrStop(std::stop_token stop) {
    // The child's pidfd turns readable when it ends; an eventfd carries the
    // stop request, so the wait sleeps until one of them happens.
    const UniqueFd end(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
    const UniqueFd stopped(::eventfd(0, EFD_CLOEXEC));
    if (!end.isOpen() || !stopped.isOpen()) {
        // pause also returns early when a stop is requested, so the fallback reacts to a stop
        // without waiting out the interval.
        pause(stop, pollInterval); // a kernel without pidfds: look again shortly
        return;
    }
    // If the stop was already requested, the callback runs at once inside this constructor and
    // poll returns immediately. `wake` is declared after `stopped`, so it is unregistered before
    // the eventfd closes.
    const std::stop_callback wake(stop, [&stopped] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(stopped.get(), &one, sizeof one);
    });
    pollfd events[] = {{end.get(), POLLIN, 0}, {stopped.get(), POLLIN, 0}};
    // A timeout of -1 waits with no limit, which relies on one of the two descriptors becoming
    // readable.
    while (::poll(events, 2, -1) < 0 && errno == EINTR) {
    }
}

// Returns at once if the child was never started or has already ended.
void ChildProcess::terminate() {
    if (pid_ < 0 || reap(false))
        return;
    ::kill(-pid_, SIGTERM);
    // The grace period is measured on clock_, so a test clock can control it.
    const Clock::TimePoint deadline = clock_->now() + grace_;
    for (Clock::TimePoint now = clock_->now(); now < deadline; now = clock_->now()) {
        if (reap(false))
            return;
        // Sleeps until the next check, but never past the deadline. It passes an empty stop token,
        // so a stop request does not cut this sleep short.
        clock_->sleepUntil(std::min(deadline, now + pollInterval), {});
    }
    ::kill(-pid_, SIGKILL);
    // After SIGKILL the child cannot outlive the signal, so a blocking reap is used to collect it.
    reap(true);
}

} // namespace quillmark
