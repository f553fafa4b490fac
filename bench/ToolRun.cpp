/*
 * Shared helpers for the benches: running outside tools and preparing what they run in. runTimed
 * starts a program straight from its argument vector with posix_spawnp, sends its output to a log,
 * waits for it and times the wait; ffmpegWith, makeH264Master and probeSummary are built on it.
 * The other helpers look a program up on PATH, make a temporary work folder and point HOME and the
 * XDG folders into it, read a file once, time a callable, and read the command line.
 */
#include "ToolRun.h"

#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <fmt/format.h>

// The process environment, passed on so the child inherits PATH and the HOME and XDG folders that
// isolateUserFolders set.
extern char** environ;

namespace quillmark::bench {

namespace {

// Used only in error messages: the arguments joined by single spaces without quoting, so
// {"ffmpeg", "-y"} gives "ffmpeg -y".
std::string joinedCommand(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments)
        text += (text.empty() ? "" : " ") + argument;
    return text;
}

} // namespace

double runTimed(const std::vector<std::string>& arguments, const std::filesystem::path& logFile) {
    // posix_spawnp takes a null-terminated array of char*; the pointers point into the strings of
    // `arguments`, which stay alive for the whole call.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads from /dev/null, so a tool that asks for input sees end of input at once
    // instead of waiting on the bench's terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Opened in append mode, so several runs can share one log; probeSummary removes its log first
    // so that it reads only its own output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // File actions run in order: the dup2 comes after the open, so stderr lands in the same log
    // rather than on the old stdout.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    // The clock starts before the spawn, so the time includes starting the process and finding it
    // on PATH.
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp reports failure through its return value, not errno.
    if (spawned != 0)
        throw std::runtime_error(fmt::format("Could not start {}.", arguments.front()));
    int status = 0;
    // waitpid is tried again when a signal interrupts it (EINTR); any other error throws.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error(fmt::format("Could not wait for {}.", arguments.front()));
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // A child ended by a signal, or exiting with a status other than 0, counts as failure, and its
    // time is dropped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(
            fmt::format("The command failed (see {}): {}", logFile.string(), joinedCommand(arguments)));
    return elapsed.count();
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return false;
    std::string folders = path;
    std::size_t begin = 0;
    // `<=` lets the part after the last colon be tried too: for "/bin:/usr/bin" (13 chars) the
    // parts are [0,4) and [5,13), then begin becomes 14 and the loop ends. An empty part, as in
    // "a::b", leaves just the program name, checked against the current folder.
    while (begin <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', begin), folders.size());
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(begin, end - begin)) / program;
        // access with X_OK needs the file to exist and be executable.
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

std::vector<std::string> ffmpegWith(std::vector<std::string> arguments) {
    // The fixed options come first, ahead of the caller's inputs: no reading of standard input,
    // overwriting outputs, and only errors in the log.
    std::vector<std::string> all{"ffmpeg", "-nostdin", "-y", "-hide_banner", "-loglevel", "error"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

void makeH264Master(const std::filesystem::path& output, const std::string& source, int seconds,
                    const std::filesystem::path& logFile) {
    // Two lavfi inputs, the given picture source and a 440 Hz sine; lavfi sources do not end on
    // their own, so -t cuts both to `seconds`.
    runTimed(ffmpegWith({"-f",           "lavfi",
                         "-i",           source,
                         "-f",           "lavfi",
                         "-i",           "sine=frequency=440:sample_rate=48000",
                         "-t",           std::to_string(seconds),
                         "-c:v",         "libx264",
                         "-preset",      "veryfast",
                         "-b:v",         "12M",
                         "-pix_fmt",     "yuv420p",
                         "-c:a",         "aac",
                         "-b:a",         "160k",
                         "-ac",          "2",
                         output.string()}),
             logFile);
}

void warm(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    // Reads in 1 MiB chunks; the loop goes on while a full read succeeds or a short last read
    // still returned bytes, so the tail is read too; a file that cannot be opened ends the loop at
    // once.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
}

std::filesystem::path makeWorkFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so `pattern` becomes the path of the folder
    // it made.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Could not make a temporary folder.");
    return pattern;
}

void isolateUserFolders(const std::filesystem::path& work) {
    const std::filesystem::path home = work / "home";
    // The folders are made before the variables point at them, so tools that expect them to exist
    // find them.
    for (const char* sub : {".cache", ".local/state", ".local/share", ".config"})
        std::filesystem::create_directories(home / sub);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / ".local/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
}

double timed(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string probeSummary(const std::filesystem::path& file, const std::string& entries,
                         const std::filesystem::path& logFile) {
    std::filesystem::remove(logFile); // the tool's output is appended to the log
    runTimed({"ffprobe", "-v", "error", "-show_entries", entries, "-of", "compact=p=0:nk=1", file.string()},
             logFile);
    // The log now holds only ffprobe's compact lines; each newline becomes a space, so the text
    // ends with a space.
    std::ifstream in(logFile);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

bool takeFlag(std::vector<char*>& arguments, const std::string& flag) {
    if (arguments.empty())
        return false;
    // The search starts after argv[0], so the program's own name is never taken as the flag; only
    // the first match is removed.
    const auto found = std::find_if(arguments.begin() + 1, arguments.end(),
                                    [&flag](const char* argument) { return flag == argument; });
    if (found == arguments.end())
        return false;
    arguments.erase(found);
    return true;
}

int rounds(int argc, char** argv, const std::string& program) {
    // Only the exact form `program --rounds N` is accepted; atoi gives 0 for text that is not a
    // number, and max raises that to 1.
    if (argc == 3 && std::string(argv[1]) == "--rounds")
        return std::max(1, std::atoi(argv[2]));
    if (argc != 1)
        throw std::runtime_error(fmt::format("Usage: {} [--rounds N]", program));
    return 1;
}

int runOffscreen(int argc, char** argv, const std::function<int(int, char**)>& body) {
    // Set before the QGuiApplication is made, because its constructor picks the platform plugin;
    // it replaces any value already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application lives until `body` returns or throws, so `body` can use Qt's GUI classes
    // throughout.
    QGuiApplication application(argc, argv);
    try {
        return body(argc, argv);
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}\n", error.what());
        return 1;
    }
}

} // namespace quillmark::bench
