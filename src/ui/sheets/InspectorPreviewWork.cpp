/*
 * Preview steps run on workers, touching files but no widgets. quickPreviewPicture gives something
 * to show at once, and previewFromMaster makes the final picture from the master frame. A still
 * with an existing rescued file yields a compare pair without any upscale. Otherwise the master is
 * capped, upscaled, and the automatic crop windows are computed. stopIfAsked between steps turns a
 * stop request into Cancelled.
 */
#include "ui/sheets/InspectorPreviewWork.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/foundation/Cancelled.h"
#include "platform/foundation/RawValues.h"
#include "stills/pictures/StillCrop.h"
#include "stills/pictures/StillImages.h"

namespace quillmark {

namespace {

void stopIfAsked(const std::stop_token& stop) {
    if (stop.stop_requested())
        throw Cancelled();
}

bool fileExists(const std::string& path) {
    std::error_code error;
    // The error_code overload makes an unreadable path report false instead of throwing.
    return !path.empty() && std::filesystem::exists(path, error);
}

} // namespace

QImage downscaledForPreview(const QImage& picture, int maxSide) {
    const int longer = std::max(picture.width(), picture.height());
    if (picture.isNull() || longer <= maxSide)
        return picture;
    // For example, a 6000 × 4000 picture with maxSide 2200 gives scale 0.3667 and a 2200 × 1467
    // result.
    const double scale = static_cast<double>(maxSide) / longer;
    const int width = std::max(1, static_cast<int>(std::lround(picture.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.height() * scale)));
    QImage scaled = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // If scaling fails, the original picture is returned unchanged.
    return scaled.isNull() ? picture : scaled;
}

std::optional<QImage> quickPreviewPicture(const CandidateFrame& still) {
    // A rescued file that fails to decode falls through to the thumbnail.
    if (fileExists(still.rescuedPath))
        if (std::optional<QImage> rescued = StillPixels::image(still.rescuedPath))
            return rescued;
    return StillPixels::image(still.thumbnailPath);
}

PreviewPicture previewFromMaster(const QImage& master, const CandidateFrame& still, bool fillsWindow,
                                 StillUpscale engine, double strength, const PreviewUpscale& upscale,
                                 std::stop_token stop) {
    stopIfAsked(stop);
    PreviewPicture result;
    // This is set before branching, so both branches report a missing thumbnail.
    result.needsThumbnail = !StillPixels::isReadableImage(still.thumbnailPath);
    if (fileExists(still.rescuedPath)) {
        // The compare pair: the original as it is cropped, beside the creative file.
        const FrameCropMode mode =
            still.cropMode == FrameCropMode::autoCrop ? FrameCropMode::source : still.cropMode;
        std::optional<FrameCropWindow> window;
        // Only these three modes carry a manual window; the others crop without one.
        if (mode == FrameCropMode::square || mode == FrameCropMode::portrait || mode == FrameCropMode::story)
            window = still.manualCrop(mode);
        result.preview = StillPixels::crop(master, mode, window);
        result.creative = StillPixels::image(still.rescuedPath);
        result.compare = true;
        stopIfAsked(stop);
        return result;
    }
    const QImage small = downscaledForPreview(master, fillsWindow ? 3200 : 2200);
    // A NaN strength becomes 0; any other value is held to 0…1.
    const double limited = std::isnan(strength) ? 0.0 : std::clamp(strength, 0.0, 1.0);
    stopIfAsked(stop);
    result.preview = upscale(small, engine, limited, stop);
    stopIfAsked(stop);
    // Faces and crop rects come from the full master, not the capped copy, so the windows are
    // fractions of the master.
    const std::vector<QRectF> faces = StillPixels::faceRegions(master);
    std::map<std::string, FrameCropWindow> crops;
    for (const FrameCropMode mode : {FrameCropMode::square, FrameCropMode::portrait, FrameCropMode::story}) {
        const QRectF rect = StillPixels::normalizedCropRect(master, mode, faces, std::nullopt);
        crops[std::string(rawValue(mode))] = {rect.x(), rect.y(), rect.width(), rect.height()};
    }
    result.autoCrops = std::move(crops);
    stopIfAsked(stop);
    return result;
}

} // namespace quillmark
