/*
 * Picks the picture for a still's card, in turn: a version file, a rescued file, the thumbnail's
 * display file, the thumbnail itself, and last a frame grabbed from the master and stored on
 * demand. Each step that yields a picture ends the search.
 */
#include "app/intake/StillCardPicture.h"

#include <exception>

#include "pipeline/MovieFrame.h"
#include "platform/foundation/Cancelled.h"
#include "stills/pictures/StillPaths.h"
#include "stills/pictures/ThumbnailCache.h"
#include "stills/pictures/ThumbnailUpkeep.h"

namespace quillmark {

namespace {

constexpr int cardPixels = 640;

std::optional<QImage> card(const std::string& path, std::stop_token stop) {
    return loadThumbnail(path, stop);
}

} // namespace

std::optional<QImage> stillThumbnailPicture(const CandidateFrame& frame, const MasterFrameSource& master,
                                            const OnDemandThumbnailStore& storeOnDemand,
                                            std::stop_token stop) {
    const std::string& path = frame.thumbnailPath;
    if (const auto display = StillPixels::thumbnailDisplayFile(path)) {
        // A stale display file drops the thumbnail's cached image, and the display file is still
        // tried first.
        if (display->stale && !path.empty())
            thumbnailImageCache().remove(path);
        if (auto picture = card(display->path, stop))
            return picture;
    }
    if (auto picture = card(path, stop))
        return picture;
    if (!StillPixels::needsThumbnail(path))
        return card(path, stop);

    QImage grabbed;
    try {
        // Any grab failure other than Cancelled returns whatever the thumbnail path loads.
        grabbed =
            masterFrame(master, frame.timestamp, stop, [&](const std::filesystem::path& url, double seconds) {
                return std::optional(frameImage(url, seconds, master.cacheFolder, stop));
            });
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        return card(path, stop);
    }
    // The grabbed frame is stored. When storing gives a path that loads at 640 pixels, that
    // picture is used; otherwise the raw grabbed frame is returned.
    if (const auto stored = storeOnDemand(grabbed))
        if (auto picture = loadThumbnail(*stored, cardPixels, stop))
            return picture;
    return grabbed;
}

std::optional<QImage> cardPicture(const CandidateFrame& frame, const std::optional<std::string>& versionPath,
                                  const MasterFrameSource& master,
                                  const OnDemandThumbnailStore& storeOnDemand, std::stop_token stop) {
    // A version path that differs from the thumbnail once standardized, or standardizes to empty,
    // is loaded alone with no fallback. One equal to the thumbnail falls through to the thumbnail
    // route.
    if (versionPath && !versionPath->empty()) {
        const std::string version = StillPixels::standardizedPath(*versionPath);
        if (version.empty() || version != StillPixels::standardizedPath(frame.thumbnailPath))
            return card(*versionPath, stop);
    } else if (frame.hasRescuedFile()) {
        if (auto picture = card(frame.rescuedPath, stop))
            return picture;
    }
    return stillThumbnailPicture(frame, master, storeOnDemand, stop);
}

} // namespace quillmark
