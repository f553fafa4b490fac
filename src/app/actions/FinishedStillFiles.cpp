/*
 * Looks for a still's finished file in a fixed order. For `original` it checks the full copy and
 * then the thumbnail, and for the 2× engines the existing upscale. Only then does it look for a
 * file an earlier export wrote below the roots. Every check measures the file's pixel size on
 * disk.
 */
#include "app/actions/FinishedStillFiles.h"

#include <string>
#include <system_error>

#include "app/actions/ExportedStills.h"
#include "platform/foundation/Text.h"
#include "stills/pictures/FinishedExports.h"
#include "stills/pictures/FullResolution.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillPaths.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// A file whose size cannot be read is not full resolution.
bool isFullResolutionFile(const fs::path& file, int masterWidth, int masterHeight) {
    const auto size = StillPixels::pixelSize(file.string());
    return size && StillPixels::isFullResolution(size->width, size->height, masterWidth, masterHeight);
}

} // namespace

std::optional<fs::path> fullStillFileURL(const CandidateFrame& frame, int masterWidth, int masterHeight) {
    const std::string path = trimmed(frame.thumbnailPath);
    if (const auto full = StillPixels::fullStillURL(path)) {
        std::error_code error;
        // The error_code form makes an unreadable path count as missing instead of throwing.
        if (fs::exists(*full, error) && isFullResolutionFile(*full, masterWidth, masterHeight))
            return full;
    }
    // The thumbnail itself qualifies when it is already full resolution.
    if (!path.empty() && isFullResolutionFile(path, masterWidth, masterHeight))
        return fs::path(path);
    return std::nullopt;
}

std::optional<fs::path> stillFileURL(const CandidateFrame& frame, StillUpscale upscale, int masterWidth,
                                     int masterHeight, const fs::path& cacheFolder,
                                     const std::vector<fs::path>& roots, double strength) {
    const auto own =
        upscale == StillUpscale::original
            ? fullStillFileURL(frame, masterWidth, masterHeight)
            : StillPixels::existingUpscale(frame, upscale, masterWidth, masterHeight, cacheFolder, strength);
    // The still's own file wins over exported copies, and the roots are walked only when it is
    // absent.
    if (own)
        return own;
    return exportedStillURL(frame, upscale, masterWidth, masterHeight, roots);
}

} // namespace quillmark
