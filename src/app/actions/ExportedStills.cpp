/*
 * Finds a still that an earlier export wrote. durationLabel and the engine's raw value make name
 * tokens, exportedStillCandidates walks the roots for image files whose names carry both, and
 * exportedStillURL returns the first one whose measured pixel size fits the master. A
 * standardised-path set means a file reached through two roots is listed once.
 */
#include "app/actions/ExportedStills.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "platform/foundation/Text.h"
#include "platform/foundation/VisibleEntries.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillPaths.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool fitsMaster(const StillPixels::StillSize& size, const CandidateFrame& frame, StillUpscale upscale,
                int masterWidth, int masterHeight) {
    // Only the longer side is compared, so portrait and landscape files are judged alike.
    const int longest = std::max(size.width, size.height);
    if (upscale == StillUpscale::original) {
        if (longest <= 1)
            return false;
        if (masterWidth > 1 && masterHeight > 1)
            return longest + 8 >= std::lround(0.85 * std::max(masterWidth, masterHeight));
        // When no master size is recorded (a side of 1 or less), any longer side above 520 passes.
        return longest > 520;
    }
    // The 2× engines are checked against the crop doubled; when cropPixelSize gives no size, every
    // candidate fails.
    const auto expected = cropPixelSize(frame.cropMode, masterWidth, masterHeight, 2);
    return expected && std::abs(longest - std::max(expected->width, expected->height)) <= 8;
}

} // namespace

std::vector<fs::path> exportSearchRoots(std::string_view folderPath) {
    const std::string path = trimmed(folderPath);
    if (path.empty())
        return {};
    return {fs::path(path)};
}

std::string durationLabel(double seconds) {
    // 65.4 s rounds to 65 and gives "1m05s"; 3725 s gives "1h02m05s", with minutes taken modulo 60
    // on the hour path.
    const long total = std::isfinite(seconds) && seconds > 0 ? std::lround(seconds) : 0;
    if (total < 3600)
        return fmt::format("{}m{:02}s", total / 60, total % 60);
    return fmt::format("{}h{:02}m{:02}s", total / 3600, total / 60 % 60, total % 60);
}

bool isExportedStillName(std::string_view fileName, std::string_view timeToken, std::string_view engineToken,
                         StillUpscale upscale) {
    const std::string name = lowercased(fileName);
    const std::string extension = lowercased(fs::path(name).extension().string());
    if (extension != ".jpg" && extension != ".jpeg" && extension != ".png")
        return false;
    if (!contains(name, timeToken) || !contains(name, engineToken))
        return false;
    // Only `original` rejects names with "creative" or "proof"; the other engines accept them.
    return upscale != StillUpscale::original || (!contains(name, "creative") && !contains(name, "proof"));
}

std::vector<fs::path> exportedStillCandidates(const std::vector<fs::path>& roots, std::string_view timeToken,
                                              std::string_view engineToken, StillUpscale upscale) {
    std::vector<fs::path> candidates;
    std::set<std::string> seen;
    for (const fs::path& root : roots)
        visitVisibleEntries(root, [&](const fs::directory_entry& entry) {
            std::error_code kindError;
            // kindError is not read: an entry whose type cannot be read is not a regular file and
            // is skipped.
            if (entry.is_regular_file(kindError) &&
                isExportedStillName(entry.path().filename().string(), timeToken, engineToken, upscale) &&
                seen.insert(StillPixels::standardizedPath(entry.path().string())).second)
                candidates.push_back(entry.path());
            return true;
        });
    return candidates;
}

std::optional<fs::path> exportedStillURL(const CandidateFrame& frame, StillUpscale upscale, int masterWidth,
                                         int masterHeight, const std::vector<fs::path>& roots) {
    // The dashes around each token keep "1m05s" from matching inside "11m05s".
    const std::string timeToken = "-" + lowercased(durationLabel(frame.timestamp)) + "-";
    const std::string engineToken = "-" + lowercased(rawValue(upscale)) + "-";
    for (const fs::path& candidate : exportedStillCandidates(roots, timeToken, engineToken, upscale)) {
        // A file whose pixel size cannot be read is skipped.
        const auto size = StillPixels::pixelSize(candidate.string());
        if (size && fitsMaster(*size, frame, upscale, masterWidth, masterHeight))
            return candidate;
    }
    return std::nullopt;
}

} // namespace quillmark
