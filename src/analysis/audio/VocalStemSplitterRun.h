#pragma once

// The inner steps of one stem split run: the tools it uses, one Demucs run
// over its devices, one child process per device, and how the tool's output
// is turned into an error. Callers outside the split use VocalStemSplitter.h.

#include <chrono>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "analysis/audio/VocalStemSplitter.h"

namespace quillmark::VocalStemSplitter {

// What a split runs with; `current()` finds it on this computer.
struct StemSplitTools {
    std::optional<std::filesystem::path> python;
    bool modelInstalled = false;
    std::vector<std::string> devices{"cuda", "cpu"};
    std::filesystem::path temporaryFolder; // where run folders are made
    std::chrono::milliseconds terminateGrace{3000};

    static StemSplitTools current();
};

StemPair split(const Uuid& project, const std::filesystem::path& source, const UpdateHandler& onUpdate,
               std::stop_token stop, const StemSplitTools& tools);

// Writes the mix into a fresh run folder and runs Demucs on each device in
// turn until one gives a pair that looks separated; the run folder is removed
// whatever happens.
void runDemucs(const std::filesystem::path& source, const std::filesystem::path& vocals,
               const std::filesystem::path& instrumental, const UpdateHandler& onUpdate, std::stop_token stop,
               const StemSplitTools& tools);

// One Demucs child process on one device, its output in
// "demucs-<device>-stdout.txt" / "-stderr.txt" beside the output folder.
void runDevice(const std::filesystem::path& python, const std::filesystem::path& mix,
               const std::filesystem::path& output, const std::string& device, const UpdateHandler& onUpdate,
               std::stop_token stop, const StemSplitTools& tools);

// The first file named `name` below the folder; throws cannotWrite when none.
std::filesystem::path findOutputFile(const std::string& name, const std::filesystem::path& folder);

// missingTool, missingModel, or processDied with the last meaningful line
// (and the output kept for the failure log).
VocalStemSplitterError failureFromOutput(const std::string& output);
std::string lastMeaningfulLine(const std::string& text);

// Removes a file or folder, ignoring every error.
void removeQuietly(const std::filesystem::path& path);

} // namespace quillmark::VocalStemSplitter
