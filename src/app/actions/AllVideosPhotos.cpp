/*
 * Places one photo of the all-videos export in the destination folder. copyFinishedPhoto takes a
 * still already on disk and either copies it, when its extension already matches the wanted
 * format, or decodes it and encodes it again. writeHighResolutionPhoto builds the full-size
 * picture from disk or from the master. With `original` it writes the whole frame; with another
 * engine it crops, upscales and caches the result before placing it. Both paths name their target
 * through photoTarget, so every photo gets the same naming scheme and the unique-name step of
 * uniqueFileURL.
 */
#include "app/actions/AllVideosPhotos.h"

#include "app/actions/DownloadNames.h"
#include "app/actions/FileCopies.h"
#include "app/actions/FinishedStillFiles.h"
#include "app/actions/SourceImage.h"
#include "export/clips/PackFileHelpers.h"
#include "platform/foundation/Text.h"
#include "stills/pictures/StillCrop.h"
#include "stills/pictures/StillImages.h"
#include "stills/upscale/LocalUpscaler.h"
#include "stills/upscale/UpscaledStillWriter.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// The photo's download name (PNG or JPEG from the settings, the given engine and pixel size, an
// empty extra part), made unique inside `destination`; the engine is a parameter because the
// original branch passes `original` explicitly while the others pass the settings' engine.
fs::path photoTarget(const CandidateFrame& frame, std::size_t index, const QuillmarkProject& project,
                     const PhotoExportSettings& settings, StillUpscale engine,
                     std::optional<FrameCropSize> size, const fs::path& destination) {
    return uniqueFileURL(downloadStillName(project, frame, index, settings.png, engine, "", size),
                         destination);
}

FrameCropSize sizeOf(const QImage& image) {
    return {image.width(), image.height()};
}

} // namespace

// The extension is lowercased first, so "SHOT.JPG" counts as JPEG; a file with no extension
// matches neither format.
bool hasWantedImageExtension(const fs::path& file, bool png) {
    const std::string extension = lowercased(file.extension().string());
    return png ? extension == ".png" : extension == ".jpg" || extension == ".jpeg";
}

std::optional<fs::path> copyFinishedPhoto(const CandidateFrame& frame, std::size_t index,
                                          const QuillmarkProject& project, const fs::path& finished,
                                          const fs::path& destination, const PhotoExportSettings& settings) {
    // The size comes from the file's stored pixels; when it cannot be read the name simply carries
    // no size, and the copy still goes ahead.
    std::optional<FrameCropSize> size;
    if (const auto measured = StillPixels::pixelSize(finished.string()))
        size = FrameCropSize{measured->width, measured->height};
    // Matching format: a plain copy, with no decode and no loss from encoding again.
    if (hasWantedImageExtension(finished, settings.png)) {
        const fs::path target =
            photoTarget(frame, index, project, settings, settings.engine, size, destination);
        copyItemReplacing(finished, target);
        return target;
    }
    const auto decoded = StillPixels::image(finished.string());
    // An undecodable file in another format yields none, which tells the caller to render the
    // photo instead.
    if (!decoded)
        return std::nullopt;
    const fs::path target = photoTarget(frame, index, project, settings, settings.engine, size, destination);
    MediaExporter::writeImage(*decoded, target, settings.png);
    return target;
}

fs::path writeHighResolutionPhoto(const CandidateFrame& frame, std::size_t index,
                                  const QuillmarkProject& project, const fs::path& destination,
                                  const PhotoExportSettings& settings, const MasterFrameSource& master,
                                  std::stop_token stop) {
    // The master's size, taken from the project, serves both for grabbing the frame and for
    // finding the still's full-size copy in the cache.
    const auto masterWidth = static_cast<int>(project.sourceWidth);
    const auto masterHeight = static_cast<int>(project.sourceHeight);
    // The full-size picture is read from disk when it is there, else grabbed from `master`; this
    // step throws its own error, or Cancelled once `stop` is requested.
    const QImage image = sourceImage(frame, masterWidth, masterHeight, settings.cacheFolder, master, stop);

    // `original` applies no crop: the whole frame at the master's size is written.
    if (settings.engine == StillUpscale::original) {
        const fs::path target =
            photoTarget(frame, index, project, settings, StillUpscale::original, sizeOf(image), destination);
        // The source step may have just stored the grab as the still's full
        // copy: a file in the wanted format is copied rather than encoded again.
        const auto finished = stillFileURL(frame, StillUpscale::original, masterWidth, masterHeight,
                                           settings.cacheFolder, {}, settings.strength);
        if (finished && hasWantedImageExtension(*finished, settings.png))
            copyItemReplacing(*finished, target);
        else
            MediaExporter::writeImage(image, target, settings.png);
        return target;
    }

    // The crop comes before the upscale, so the engine enlarges only the kept region; a 960×540
    // crop through a 2× engine gives 1920×1080, and that size goes into the name.
    const QImage cropped = StillPixels::applyCrop(frame, image);
    const QImage upscaled = LocalUpscaler::upscale(cropped, settings.engine, settings.strength, stop);
    const fs::path cached = StillPixels::writeUpscaledStill(upscaled, cropped, frame, settings.engine,
                                                            settings.cacheFolder, settings.strength, stop);
    const fs::path target =
        photoTarget(frame, index, project, settings, settings.engine, sizeOf(upscaled), destination);
    // The choice rests on the cached file's extension: when it matches, the placed file is
    // byte-identical to the cache; otherwise the upscaled image is encoded in the wanted format.
    if (hasWantedImageExtension(cached, settings.png))
        copyItemReplacing(cached, target);
    else
        MediaExporter::writeImage(upscaled, target, settings.png);
    return target;
}

} // namespace quillmark
