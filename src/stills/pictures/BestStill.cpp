/*
 * Chooses which decoded file stands for a still, and writes a full-resolution copy beside its
 * thumbnail. bestStill tries the full copy, the rescued file and the thumbnail in that order and
 * stops at the first that qualifies. storeFullStill writes to the same location that bestStill
 * tries first, fullStillURL of the thumbnail path, so a copy it stores is found there on a later
 * call.
 */
#include "stills/pictures/BestStill.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "stills/pictures/FullResolution.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillPaths.h"

namespace fs = std::filesystem;

namespace quillmark::StillPixels {

namespace {

// A rescued file whose longer side is 480 or less is marked as a preview; at 481 it is not.
constexpr int rescuedPreviewBelow = 481;

int longerSide(const QImage& picture) {
    return std::max(picture.width(), picture.height());
}

} // namespace

std::optional<BestStill> bestStill(const CandidateFrame& frame, int masterWidth, int masterHeight) {
    // A full copy below full resolution is passed over rather than returned as a preview, so the
    // rescued file or the thumbnail is tried next.
    if (const auto full = fullStillURL(frame.thumbnailPath)) {
        const std::string path = full->string();
        if (auto picture = image(path);
            picture && isFullResolution(picture->width(), picture->height(), masterWidth, masterHeight))
            return BestStill{std::move(*picture), false, path};
    }
    if (frame.hasRescuedFile()) {
        if (auto picture = image(frame.rescuedPath)) {
            const bool preview = longerSide(*picture) < rescuedPreviewBelow;
            return BestStill{std::move(*picture), preview, frame.rescuedPath};
        }
    }
    if (auto picture = image(frame.thumbnailPath)) {
        const bool preview =
            !isFullResolution(picture->width(), picture->height(), masterWidth, masterHeight);
        return BestStill{std::move(*picture), preview, frame.thumbnailPath};
    }
    return std::nullopt;
}

std::optional<std::string> storeFullStill(const QImage& picture, const std::string& thumbnailPath,
                                          int masterWidth, int masterHeight) {
    if (picture.isNull() || !isFullResolution(picture.width(), picture.height(), masterWidth, masterHeight))
        return std::nullopt;
    const auto target = fullStillURL(thumbnailPath);
    if (!target)
        return std::nullopt;
    const std::string path = target->string();
    // A copy that already decodes is kept and its path returned, so nothing is written while that
    // copy stays readable.
    if (!path.empty() && image(path))
        return path;
    // A write that throws gives none, so the returned path always follows a write that completed
    // or a copy that decoded.
    try {
        writeJPEG(picture, *target, fullResolutionQuality);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return path;
}

} // namespace quillmark::StillPixels
