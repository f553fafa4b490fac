#pragma once

// Which still and clip files of a project are really on disk, for the reveal
// commands and their messages. Scans never fail: blank paths and files that
// do not exist are left out, and each file is listed once.

#include <filesystem>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "stills/pictures/VideoSizeTable.h"

namespace quillmark::WallPreview {

// The folders that "Reveal Stills Folder" opens: for each still path in
// order, the folder of the still file, else of its "Full" copy; each folder
// once, in first-seen order.
std::vector<std::filesystem::path> stillFolders(const std::vector<std::string>& paths);

// The message shown when a reveal of the given still paths finds nothing.
std::string missingStillsMessage(const std::vector<std::string>& paths);

// For each thumbnail path in order: the thumbnail, then its full-resolution
// copy, standardised, where they exist.
std::vector<std::filesystem::path> stillFiles(const std::vector<std::string>& thumbnailPaths);

// The full-resolution still files of the frames, in order: a thumbnail's
// "Full" copy when it exists, else the thumbnail itself when its longer side
// is above 480 px; then the still's rescued and upscale files. Each file
// once, standardised; files not on disk are left out.
std::vector<std::filesystem::path> fullResolutionStills(const std::vector<CandidateFrame>& frames);

// The clip files at the master's full resolution: for each clip its
// full-resolution copy when that exists, else the clip itself, taken when it
// exists and its measured size is master-sized (with an unknown master, a
// longer side above 720 px).
std::vector<std::filesystem::path> fullResolutionVideos(const std::vector<std::string>& clipPaths,
                                                        int masterWidth, int masterHeight,
                                                        const StillPixels::VideoSizeTable& videoSizes);

} // namespace quillmark::WallPreview
