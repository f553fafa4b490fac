#pragma once

// Runs an outside tool from an argument vector (never through a shell) and
// measures its wall time.

#include <filesystem>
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

// A fresh folder under the temporary directory.
std::filesystem::path makeWorkFolder();

// Points HOME and the XDG folders into `work`, so that the log, caches and
// settings of a run stay inside it.
void isolateUserFolders(const std::filesystem::path& work);

} // namespace quillmark::bench
