#pragma once

// Runs an outside tool from an argument vector (never through a shell) and
// measures its wall time.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quillmark::bench {

// Runs `arguments` (the first is the program, looked up on PATH) with its
// standard output and error written to `logFile`; returns the wall time in
// seconds. Throws std::runtime_error when the tool cannot start or fails.
double runTimed(const std::vector<std::string>& arguments, const std::filesystem::path& logFile);

// True when `program` can be found on PATH.
bool onPath(const std::string& program);

// The `ffmpeg` command, quiet and overwriting, followed by `arguments`.
std::vector<std::string> ffmpegWith(std::vector<std::string> arguments);

// Writes an H.264 master of `seconds` seconds from the lavfi picture
// `source`, with a 440 Hz stereo tone in AAC, into `output` (its extension
// picks the container); the ffmpeg output goes to `logFile`.
void makeH264Master(const std::filesystem::path& output, const std::string& source, int seconds,
                    const std::filesystem::path& logFile);

// Reads a file once, so that no timed side pays for the first read from disk.
void warm(const std::filesystem::path& file);

// A fresh folder under the temporary directory.
std::filesystem::path makeWorkFolder();

// Points HOME and the XDG folders into `work`, so that the log, caches and
// settings of a run stay inside it.
void isolateUserFolders(const std::filesystem::path& work);

// Runs a bench's body under an offscreen Qt application (fonts, and so
// captions, marks and proofs, need one; no window is shown). An error is
// printed and ends the run with 1.
int runOffscreen(int argc, char** argv, const std::function<int(int, char**)>& body);

// The wall time of one call of `work`, in seconds.
double timed(const std::function<void()>& work);

// ffprobe's summary of `file` on one line: the given `-show_entries` fields in
// compact form; the tool's output goes through `logFile`.
std::string probeSummary(const std::filesystem::path& file, const std::string& entries,
                         const std::filesystem::path& logFile);

// True when `flag` is among the arguments after the program's name; it is
// taken out, so `rounds` sees only what is left.
bool takeFlag(std::vector<char*>& arguments, const std::string& flag);

// The N of a program's only option, `--rounds N` (at least 1); 1 without
// it. Throws std::runtime_error with the usage of `program` otherwise.
int rounds(int argc, char** argv, const std::string& program);

} // namespace quillmark::bench
