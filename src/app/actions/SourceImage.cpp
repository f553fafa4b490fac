/*
 * Returns the full-size picture of a still for a local upscale, preferring a full-resolution file
 * already on disk. Otherwise it grabs a frame from the master at the still's timestamp, checks
 * that the grab reaches full resolution, and stores it as the still's full copy.
 */
#include "app/actions/SourceImage.h"

#include "app/actions/FinishedStillFiles.h"
#include "export/clips/MediaExporterError.h"
#include "pipeline/MovieFrame.h"
#include "stills/pictures/BestStill.h"
#include "stills/pictures/FullResolution.h"
#include "stills/pictures/StillImages.h"

namespace quillmark {

QImage sourceImage(const CandidateFrame& frame, int masterWidth, int masterHeight,
                   const std::filesystem::path& cacheFolder, const MasterFrameSource& master,
                   std::stop_token stop) {
    // A file that is found but cannot be read as a picture falls through to a fresh grab.
    if (const auto file =
            stillFileURL(frame, StillUpscale::original, masterWidth, masterHeight, cacheFolder, {}, 1))
        if (auto picture = StillPixels::image(file->string()))
            return *picture;
    const QImage grabbed =
        masterFrame(master, frame.timestamp, stop, [&](const std::filesystem::path& url, double seconds) {
            return std::optional(frameImage(url, seconds, master.cacheFolder, stop));
        });
    // The size check comes before storing, so a grab that is too small never replaces the stored
    // full copy.
    if (!StillPixels::isFullResolution(grabbed.width(), grabbed.height(), masterWidth, masterHeight))
        throw MediaExporterError::cannotCreateImage();
    StillPixels::storeFullStill(grabbed, frame.thumbnailPath, masterWidth, masterHeight);
    return grabbed;
}

} // namespace quillmark
