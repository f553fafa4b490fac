/*
 * Gathers the files a wall preview can show, and the message to show when none are left. Each
 * gatherer walks its input in order, resolves each path and, where it has one, its "Full" sibling,
 * and keeps only files on disk. A set of seen keys drops duplicates, so results keep the order in
 * which files were first found. Clips must also appear in a size table built beforehand and count
 * as full resolution.
 */
#include "stills/pictures/WallPreview.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "model/FileNames.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/Text.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillPaths.h"
#include "stills/pictures/UpscaleFiles.h"

namespace fs = std::filesystem;

namespace quillmark::WallPreview {

namespace {

// Directories are rejected, and a failing query counts as a missing file.
bool isExistingFile(const std::string& standardized) {
    std::error_code error;
    return !standardized.empty() && fs::exists(standardized, error) && !fs::is_directory(standardized, error);
}

// Without a usable master size, a clip counts when its longer side exceeds 720 px: 1280×720
// passes, 720×480 does not. With a master size, pixelSize decides from the clip's and the master's
// dimensions.
bool isFullResolution(const StillPixels::VideoDisplaySize& size, int masterWidth, int masterHeight) {
    if (size.width <= 1 || size.height <= 1)
        return false;
    const bool masterUnknown = masterWidth < 2 || masterHeight < 2;
    if (masterUnknown)
        return std::max(size.width, size.height) > 720;
    return pixelSize(PixelDimensions{double(size.width), double(size.height)},
                     PixelDimensions{double(masterWidth), double(masterHeight)});
}

} // namespace

// The given path wins. Its Full sibling is tried only when the path itself is not an existing
// file. Each distinct folder string is kept once, in first-seen order.
std::vector<fs::path> stillFolders(const std::vector<std::string>& paths) {
    std::set<std::string> seen;
    std::vector<fs::path> folders;
    for (const auto& path : paths) {
        std::string file = StillPixels::standardizedPath(path);
        if (!isExistingFile(file)) {
            const auto full = StillPixels::fullStillURL(path);
            file = full ? StillPixels::standardizedPath(full->string()) : std::string();
            if (!isExistingFile(file))
                continue;
        }
        fs::path folder = fs::path(file).parent_path();
        if (seen.insert(folder.string()).second)
            folders.push_back(std::move(folder));
    }
    return folders;
}

std::string missingStillsMessage(const std::vector<std::string>& paths) {
    // The message depends only on whether any path is non-blank.
    const bool anyGiven =
        std::any_of(paths.begin(), paths.end(), [](const auto& path) { return !trimmed(path).empty(); });
    return anyGiven ? "Those stills are no longer on disk."
                    : "No stills on disk yet. Generate stills or Run pack first.";
}

std::vector<fs::path> stillFiles(const std::vector<std::string>& thumbnailPaths) {
    std::set<std::string> seen;
    std::vector<fs::path> files;
    for (const auto& path : thumbnailPaths) {
        if (trimmed(path).empty())
            continue;
        // The thumbnail goes first and its full copy after it; the shared seen set keeps each file
        // once.
        StillPixels::collectExistingFile(path, seen, files);
        if (auto full = StillPixels::fullStillURL(path))
            StillPixels::collectExistingFile(full->string(), seen, files);
    }
    return files;
}

std::vector<fs::path> fullResolutionStills(const std::vector<CandidateFrame>& frames) {
    std::set<std::string> seen;
    std::vector<fs::path> files;
    for (const auto& frame : frames) {
        const std::string thumbnail = trimmed(frame.thumbnailPath);
        const auto full = StillPixels::fullStillURL(thumbnail);
        // Without an existing full copy, a thumbnail longer than 480 px stands in for it; smaller
        // thumbnails are left out.
        if (full && existsQuietly(*full)) {
            StillPixels::collectExistingFile(full->string(), seen, files);
        } else if (const auto size = StillPixels::pixelSize(thumbnail);
                   size && std::max(size->width, size->height) > 480) {
            StillPixels::collectExistingFile(thumbnail, seen, files);
        }
        // Upscale files are added even when the still itself added nothing.
        for (const auto& upscale : StillPixels::upscaleFiles(frame))
            StillPixels::collectExistingFile(upscale.string(), seen, files);
    }
    return files;
}

std::vector<fs::path> fullResolutionVideos(const std::vector<std::string>& clipPaths, int masterWidth,
                                           int masterHeight, const StillPixels::VideoSizeTable& videoSizes) {
    std::set<std::string> added;
    std::vector<fs::path> files;
    for (const auto& path : clipPaths) {
        if (trimmed(path).empty())
            continue;
        std::string candidate = StillPixels::standardizedPath(path);
        // An existing Full sibling replaces the clip path.
        if (auto full = StillPixels::fullStillURL(path)) {
            const std::string fullPath = StillPixels::standardizedPath(full->string());
            if (existsQuietly(fullPath))
                candidate = fullPath;
        }
        if (!existsQuietly(candidate))
            continue;
        // The table is keyed by standardised path, so only clips measured beforehand can be found;
        // any clip not in it is skipped.
        const auto measured = videoSizes.find(candidate);
        if (measured == videoSizes.end() || !isFullResolution(measured->second, masterWidth, masterHeight))
            continue;
        if (added.insert(candidate).second)
            files.emplace_back(candidate);
    }
    return files;
}

} // namespace quillmark::WallPreview
