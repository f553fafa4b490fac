#pragma once

// Clip files already rendered at the master's size, so the all-videos export
// copies them instead of cutting the master again: the clip's own rendered
// file (or its "Full" sibling), or an MPEG-4 file below the last export
// folder whose name ends in the clip's start time.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stills/pictures/VideoSizeTable.h"

namespace quillmark {

// The MPEG-4 files below the existing roots that can be a finished clip at
// all (hidden files and folders skipped; lyric and social-size renders left
// out): roots in order, files in walk order, each file once. Walk the roots
// once per job with this and hand the list to finishedVideoCandidates.
std::vector<std::filesystem::path> finishedVideoFilesUnder(const std::vector<std::filesystem::path>& roots);

// True when the lower-cased file name ends in "-mm-ss.mp4" or
// "-hh-mm-ss-mmm.mp4" of `start` (negative starts count as 0).
bool carriesStartTime(std::string_view fileName, double start);

// The clip's "Full" sibling and its file (existence not checked), then the
// root files that carry its start time; each once by standardised path.
std::vector<std::filesystem::path>
finishedVideoCandidates(std::string_view filePath, const std::vector<std::filesystem::path>& rootFiles,
                        double start);

// Whether a clip of w × h can stand for the master's frame: each side at
// least 98 % of the master's less 8 pixels (longer against longer); without
// a recorded master size (a side below 2), a longer side above 720.
bool isFinishedVideoSize(int width, int height, long long masterWidth, long long masterHeight);

using VideoSizeLookup =
    std::function<std::optional<StillPixels::VideoDisplaySize>(const std::filesystem::path& file)>;

// The first candidate that exists and whose size (from `sizeOf`) fits.
std::optional<std::filesystem::path> finishedVideoURL(const std::vector<std::filesystem::path>& candidates,
                                                      long long masterWidth, long long masterHeight,
                                                      const VideoSizeLookup& sizeOf);

// The same with the sizes measured beforehand, keyed by standardised path.
std::optional<std::filesystem::path> finishedVideoURL(const std::vector<std::filesystem::path>& candidates,
                                                      long long masterWidth, long long masterHeight,
                                                      const StillPixels::VideoSizeTable& sizes);

// Copies the finished clip over `destination` and returns true, else runs
// `write` and returns false. Throws the copy's or the write's error.
bool copyFinishedVideoOrWrite(const std::filesystem::path& destination,
                              const std::vector<std::filesystem::path>& candidates, long long masterWidth,
                              long long masterHeight, const VideoSizeLookup& sizeOf,
                              const std::function<void()>& write);

} // namespace quillmark
