/*
 * Normalises still paths so that equal files compare equal, derives the Full copy of a thumbnail,
 * and collects each existing file once, in the order the paths are met.
 */
#include "stills/pictures/StillPaths.h"

#include <system_error>

#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/Text.h"

namespace fs = std::filesystem;

namespace quillmark::StillPixels {

namespace {

// A folder path written with a trailing separator names the same folder.
fs::path withoutTrailingSeparator(fs::path path) {
    // Only '/' is stripped, and never the last remaining character, so the root stays '/'.
    std::string text = path.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return fs::path(text);
}

} // namespace

std::string standardizedPath(std::string_view path) {
    const std::string trimmedPath = trimmed(path);
    if (trimmedPath.empty())
        return {};
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(trimmedPath), error);
    // If the path cannot be made absolute, the trimmed path is normalised as given.
    if (error)
        absolute = fs::path(trimmedPath);
    return withoutTrailingSeparator(absolute.lexically_normal()).string();
}

std::optional<fs::path> fullStillURL(std::string_view thumbnailPath) {
    const std::string trimmedPath = trimmed(thumbnailPath);
    if (trimmedPath.empty())
        return std::nullopt;
    const fs::path thumbnail = withoutTrailingSeparator(fs::path(trimmedPath));
    const fs::path name = thumbnail.filename();
    // A path such as '/' has no file name and so no full copy.
    if (name.empty() || name == "/")
        return std::nullopt;
    // For example, '/cache/x.jpg' gives '/cache/Full/x.jpg'.
    return thumbnail.parent_path() / "Full" / name;
}

void collectExistingFile(std::string_view path, std::set<std::string>& seen, std::vector<fs::path>& files) {
    const std::string standardized = standardizedPath(path);
    if (standardized.empty())
        return;
    // The path is recorded as seen before the existence check, so a missing path is not checked
    // again in the same scan.
    const bool firstTime = seen.insert(standardized).second;
    if (firstTime && existsQuietly(standardized))
        files.emplace_back(standardized);
}

std::vector<fs::path> existingFileURLs(const std::vector<std::string>& paths) {
    std::set<std::string> seen;
    std::vector<fs::path> files;
    for (const auto& path : paths) {
        if (trimmed(path).empty())
            continue;
        // The full-resolution copy is collected before its thumbnail, so it comes first in the
        // result.
        if (auto full = fullStillURL(path))
            collectExistingFile(full->string(), seen, files);
        collectExistingFile(path, seen, files);
    }
    return files;
}

} // namespace quillmark::StillPixels
