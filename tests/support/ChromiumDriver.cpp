/*
 * Drives a headless Chromium over the DevTools remote-debugging pipe, where the browser reads
 * commands on descriptor 3 and writes answers on 4. Messages each way are JSON ended by a NUL
 * byte. The constructor spawns the browser in its own process group and attaches one page as a
 * flat session, so later page commands carry its session id. call() sends a command and reads
 * until the answer with its id arrives, queuing events for open(), which waits for the page's load
 * event. Every wait is bounded by answerLimit, and shutDown asks the browser to close, then kills
 * the group and reaps it.
 */
#include "support/ChromiumDriver.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/foundation/Base64.h"

// Passed to posix_spawn so the browser inherits this process's environment.
extern char** environ;

namespace quillmark::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The longest wait for one answer: key derivation in the page takes about a
// second, so this only ends a hung browser.
constexpr auto answerLimit = std::chrono::seconds(60);
// How long shutDown waits for the browser to exit after Browser.close before killing its group.
constexpr auto closeLimit = std::chrono::seconds(10);

// Moves a descriptor above the standard ones and 3 and 4, so the child's
// dup2 onto 3 and 4 never meets itself.
int highDescriptor(int descriptor) {
    // F_DUPFD_CLOEXEC takes the lowest free descriptor from 10 up and marks it close-on-exec, so
    // it reaches the child only through the dup2 actions; the original is closed even when the
    // copy fails.
    const int high = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 10);
    ::close(descriptor);
    if (high < 0)
        throw std::runtime_error("The browser pipe could not be set up.");
    return high;
}

std::pair<int, int> makePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("The browser pipe could not be created.");
    // pipe2 gives the read end first and the write end second; each is moved up separately.
    return {highDescriptor(ends[0]), highDescriptor(ends[1])};
}

// Milliseconds left until the deadline, for poll().
int millisecondsUntil(Clock::time_point deadline) {
    // A past deadline gives 0, so poll returns at once and the caller reports the time limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A write to a browser that has gone must fail with EPIPE, not end the test
// run with SIGPIPE: the signal is blocked in this thread for the write and
// any pending one is taken off again.
bool writeAll(int descriptor, const std::string& bytes) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    std::size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop resumes from what was written until
        // all are sent.
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    if (!ok) {
        const timespec none{0, 0};
        // A zero timeout takes back a SIGPIPE raised by the failed write, so restoring the mask
        // does not deliver it.
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

} // namespace

fs::path ChromiumDriver::browserPath() {
    // Returns an empty path when neither location holds an executable file.
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (::access(candidate, X_OK) == 0)
            return candidate;
    return {};
}

ChromiumDriver::ChromiumDriver() {
    const fs::path browser = browserPath();
    if (browser.empty())
        throw std::runtime_error("Chromium is not installed.");
    // The parent writes commands into commandsOut and reads answers from answersIn; the other two
    // ends become the child's descriptors 3 and 4.
    const auto [commandsIn, commandsOut] = makePipe();
    const auto [answersIn, answersOut] = makePipe();

    const std::string profileArgument = "--user-data-dir=" + (profile_.path() / "profile").string();
    const std::string logPath = (profile_.path() / "browser.log").string();
    std::vector<std::string> arguments{browser.string(), "--headless",
                                       // Tests run as root in CI, where the browser's sandbox cannot start.
                                       "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
                                       profileArgument, "--no-first-run", "--no-default-browser-check",
                                       "--disable-extensions", "--disable-background-networking",
                                       "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                                       "--mute-audio", "--window-size=1000,760", "about:blank"};
    // The pointers point into the strings of arguments, which must stay alive until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, commandsIn, 3);
    posix_spawn_file_actions_adddup2(&actions, answersOut, 4);
    // The browser gets no input, and its output and errors both go to the log file in the profile
    // folder.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Process group 0 makes the child lead a new group with its own pid as id, which shutDown
    // kills as a whole with -pid_.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = ::posix_spawn(&pid_, browser.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(commandsIn);
    ::close(answersOut);
    // The child's ends are closed in the parent above, so once the browser and its helpers are
    // gone a read sees end of file and a write fails.
    toBrowser_.reset(commandsOut);
    fromBrowser_.reset(answersIn);
    // With pid_ at -1, shutDown skips the close and kill and only releases the descriptors.
    if (spawned != 0) {
        pid_ = -1;
        shutDown();
        throw std::runtime_error(std::string("Chromium could not be started: ") + std::strerror(spawned) +
                                 ".");
    }

    // A page of our own, attached as a flat session that takes page commands.
    try {
        // These two are browser-level commands, so they are sent without a session id; flatten
        // makes the page answer on this same pipe, tagged with sessionId_.
        const std::string target =
            call("Target.createTarget", {{"url", "about:blank"}}, false).at("targetId");
        sessionId_ =
            call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, false).at("sessionId");
        call("Page.enable", nlohmann::json::object());
    } catch (...) {
        shutDown(); // no destructor runs for a value that was never made
        throw;
    }
}

ChromiumDriver::~ChromiumDriver() {
    shutDown();
}

void ChromiumDriver::shutDown() noexcept {
    if (pid_ > 0) {
        // Sent with writeAll directly and its result ignored, so a browser that is already gone
        // cannot make this noexcept path throw.
        writeAll(toBrowser_.get(),
                 nlohmann::json{{"id", nextId_++}, {"method", "Browser.close"}}.dump() + '\0');
        // Waits for the browser's own exit (its helpers may keep the pipe open).
        const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        if (exited >= 0) {
            pollfd poller{exited, POLLIN, 0};
            ::poll(&poller, 1, static_cast<int>(std::chrono::milliseconds(closeLimit).count()));
            ::close(exited);
        }
        // Whatever of the browser's own group is left (a hung browser, helpers
        // that outlived it) ends here; the group's id stays ours until the
        // browser is reaped below.
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    toBrowser_.reset();
    fromBrowser_.reset();
}

void ChromiumDriver::send(const nlohmann::json& message) {
    if (!writeAll(toBrowser_.get(), message.dump() + '\0'))
        throw std::runtime_error("Chromium no longer reads its DevTools pipe.");
}

nlohmann::json ChromiumDriver::nextMessage(Clock::time_point deadline) {
    for (;;) {
        // One read can carry several messages or part of one, so complete messages are taken from
        // pending_ first and the rest waits for the next call.
        if (const auto end = pending_.find('\0'); end != std::string::npos) {
            auto message = nlohmann::json::parse(pending_.substr(0, end));
            pending_.erase(0, end + 1);
            return message;
        }
        pollfd poller{fromBrowser_.get(), POLLIN, 0};
        // Zero means nothing arrived before the deadline.
        const int ready = ::poll(&poller, 1, millisecondsUntil(deadline));
        if (ready == 0)
            throw std::runtime_error("Chromium did not answer within the time limit.");
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("The DevTools pipe could not be read.");
        }
        std::array<char, 65536> buffer{};
        const ssize_t count = ::read(fromBrowser_.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        // A read of zero bytes is end of file: every writer of the pipe has closed it.
        if (count <= 0)
            throw std::runtime_error("Chromium closed its DevTools pipe.");
        pending_.append(buffer.data(), static_cast<std::size_t>(count));
    }
}

nlohmann::json ChromiumDriver::call(const std::string& method, const nlohmann::json& params, bool inPage) {
    const int id = nextId_++;
    nlohmann::json message{{"id", id}, {"method", method}, {"params", params}};
    if (inPage)
        message["sessionId"] = sessionId_;
    send(message);
    const auto deadline = Clock::now() + answerLimit;
    for (;;) {
        nlohmann::json answer = nextMessage(deadline);
        // Events carry a method and no id; they are kept for open(), while answers to other ids
        // are dropped.
        if (answer.value("id", 0) != id) {
            if (answer.contains("method"))
                events_.push_back(std::move(answer));
            continue;
        }
        if (answer.contains("error"))
            throw std::runtime_error(method + " failed: " + answer["error"].value("message", "no message"));
        // A missing result becomes an empty object, so callers may always index the return value.
        return answer.value("result", nlohmann::json::object());
    }
}

void ChromiumDriver::open(const std::string& url) {
    // Events from an earlier page are dropped first, so an old load event cannot end this wait;
    // events that arrive while navigate is answered are queued by call and checked below.
    events_.clear();
    const nlohmann::json result = call("Page.navigate", {{"url", url}});
    if (result.contains("errorText"))
        throw std::runtime_error("Chromium could not open " + url + ": " +
                                 result["errorText"].get<std::string>());
    const auto deadline = Clock::now() + answerLimit;
    for (;;) {
        while (!events_.empty()) {
            const nlohmann::json event = std::move(events_.front());
            events_.pop_front();
            // Only a load event of this driver's own page session ends the wait; every other
            // message is discarded as it is taken.
            if (event.value("method", "") == "Page.loadEventFired" &&
                event.value("sessionId", "") == sessionId_)
                return;
        }
        events_.push_back(nextMessage(deadline));
    }
}

nlohmann::json ChromiumDriver::evaluate(const std::string& expression) {
    // awaitPromise waits for a returned promise to settle, and returnByValue sends the result back
    // as JSON instead of a remote object handle.
    const nlohmann::json result = call(
        "Runtime.evaluate", {{"expression", expression}, {"awaitPromise", true}, {"returnByValue", true}});
    if (result.contains("exceptionDetails")) {
        const auto& details = result["exceptionDetails"];
        // The exception's description is preferred, with the details' text as fallback.
        throw std::runtime_error("The page script failed: " +
                                 details.value("exception", nlohmann::json::object())
                                     .value("description", details.value("text", std::string("no message"))));
    }
    // A result without a value, such as undefined, comes back as JSON null.
    return result.at("result").value("value", nlohmann::json());
}

void ChromiumDriver::insertText(const std::string& text) {
    call("Input.insertText", {{"text", text}});
}

void ChromiumDriver::pressEnter() {
    // 13 is the Enter virtual key code; only keyDown carries the text "\r", so one Enter is typed
    // for the pair.
    const nlohmann::json key{
        {"key", "Enter"}, {"code", "Enter"}, {"windowsVirtualKeyCode", 13}, {"nativeVirtualKeyCode", 13}};
    nlohmann::json down = key;
    down["type"] = "keyDown";
    down["text"] = "\r";
    nlohmann::json up = key;
    up["type"] = "keyUp";
    call("Input.dispatchKeyEvent", down);
    call("Input.dispatchKeyEvent", up);
}

std::string ChromiumDriver::screenshotPng() {
    const nlohmann::json result = call("Page.captureScreenshot", {{"format", "png"}});
    // The decoder returns an empty optional on input that is not Base64, which is reported instead
    // of returning an empty picture.
    const auto bytes = base64Decode(result.at("data").get<std::string>());
    if (!bytes)
        throw std::runtime_error("Chromium sent a screenshot that is not Base64.");
    return {bytes->begin(), bytes->end()};
}

} // namespace quillmark::test
