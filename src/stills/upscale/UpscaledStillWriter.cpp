/*
 * Checks a finished upscale against its source, writes it as JPEG under a hidden name in the
 * still's rescue folder, then renames it onto the final upscale name and clears the version cache.
 * A stop is checked before the write and again after it.
 */
#include "stills/upscale/UpscaledStillWriter.h"

#include <system_error>

#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/system/XdgFolders.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillVersions.h"
#include "stills/pictures/UpscaleFiles.h"
#include "stills/upscale/LocalUpscaler.h"
#include "stills/upscale/LocalUpscalerError.h"

namespace fs = std::filesystem;

namespace quillmark::StillPixels {

fs::path writeUpscaledStill(const QImage& upscaled, const QImage& source, const CandidateFrame& frame,
                            StillUpscale engine, const fs::path& cacheFolder, double strength,
                            std::stop_token stop) {
    // The original engine is checked at scale 1 and every other engine at scale 2, matching the
    // doubling the other engines perform.
    const double scale = engine == StillUpscale::original ? 1 : 2;
    if (!LocalUpscaler::isAcceptableResult(upscaled, source, scale))
        throw LocalUpscalerError::couldNotFinish(engine);
    if (stop.stop_requested())
        throw Cancelled();

    // When rescuesFolder gives none for the frame, a Rescues folder inside the cache folder is
    // used instead; either one goes through ensureDirectory.
    const fs::path folder = ensureDirectory(rescuesFolder(frame).value_or(cacheFolder / "Rescues"));
    const fs::path destination = folder / upscaleFileName(frame, engine, frame.cropMode, strength);
    // Hidden, so the upscale listings never show a half-written file.
    const fs::path writing = folder / ("." + frame.id.toString() + "-upscale-writing.jpg");
    writeJPEG(upscaled, writing, fullResolutionQuality);
    // A stop that arrives during the JPEG write is caught here, and the hidden file is removed
    // before Cancelled is thrown.
    if (stop.stop_requested()) {
        removeQuietly(writing);
        throw Cancelled();
    }
    // A rename replaces a file already at the destination in one step.
    std::error_code error;
    fs::rename(writing, destination, error);
    // When the rename fails, the hidden file is removed so no temporary file is left behind, and
    // the thrown error carries both paths.
    if (error) {
        removeQuietly(writing);
        throw fs::filesystem_error("Could not store the upscaled still", writing, destination, error);
    }
    // This runs only after a successful rename, so the cache is cleared once the finished file
    // already sits at its final name.
    clearVersionCache();
    return destination;
}

} // namespace quillmark::StillPixels
