/*
 * Moves still pictures between memory and disk. A JPEG write goes through a scratch file in the
 * target folder and one rename, and thumbnails are scaled down before they are written. Reads
 * return none rather than throwing when a file is missing or does not decode. displayAspectSize
 * works out the width correction for pictures whose pixels are not square.
 */
#include "stills/pictures/StillImages.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <QColorSpace>

#include "platform/foundation/ScratchFile.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"
#include "platform/image/ImageFiles.h"
#include "platform/image/ImageResize.h"

namespace fs = std::filesystem;

namespace quillmark::StillPixels {

namespace {

// An empty path or any filesystem error counts as not a regular file.
bool isRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(fs::path(path), error);
}

// Pictures without a colour space are taken as sRGB, which is how the
// decoders and the writers read untagged pixels.
QImage inSrgb(QImage picture) {
    // The picture is taken by value, so the caller's image keeps its own colour space.
    if (!picture.colorSpace().isValid())
        picture.setColorSpace(QColorSpace::SRgb);
    return picture;
}

} // namespace

void writeJPEG(const QImage& picture, const fs::path& url, double quality) {
    if (url.has_parent_path())
        fs::create_directories(url.parent_path()); // throws filesystem_error
    // Readers of the same cache (another export, the pack job) see the old
    // file or the finished one, never a half-written JPEG.
    const ScratchFile scratch(url.parent_path() /
                              ("." + url.filename().string() + ".writing-" + Uuid::random().toString()));
    // The scratch file sits in the target folder, so the final rename stays within one folder; a
    // non-empty result from the writer means the write failed.
    if (!image::writeJpeg(inSrgb(picture), scratch.path(), quality).empty())
        throw WriteError::cannotWriteThumbnail();
    std::error_code error;
    // The rename replaces any existing file at url. The error-code overload makes a failure
    // surface as WriteError rather than filesystem_error.
    fs::rename(scratch.path(), url, error);
    if (error)
        throw WriteError::cannotWriteThumbnail();
}

void writeThumbnail(const QImage& picture, const fs::path& url, int maxPixel) {
    if (picture.isNull())
        throw WriteError::cannotWriteThumbnail();
    // Floored at 1 so an empty size never divides by zero.
    const int longer = std::max({picture.width(), picture.height(), 1});
    // The limit is at least 160. For example, 4000×3000 with maxPixel 512 gives s 0.128 and a
    // 512×384 thumbnail, while a picture already within the limit is written as it is.
    const double s = double(std::max(maxPixel, 160)) / longer;
    QImage written = picture;
    if (s < 1) {
        const int width = std::max(1, int(std::round(s * picture.width())));
        const int height = std::max(1, int(std::round(s * picture.height())));
        written = image::resizedImage(picture, width, height);
        if (written.isNull())
            throw WriteError::cannotWriteThumbnail();
    }
    writeJPEG(written, url, thumbnailQuality);
}

std::optional<QImage> thumbnailImage(const std::string& path, int maxPixel) {
    const std::string trimmedPath = trimmed(path);
    if (trimmedPath.empty())
        return std::nullopt;
    // Requests below 32 px are raised to 32.
    return image::readThumbnail(trimmedPath, std::max(maxPixel, 32));
}

QImage resized(const QImage& picture, int width, int height) {
    return image::resizedImage(picture, std::max(1, width), std::max(1, height));
}

std::optional<StillSize> displayAspectSize(int width, int height, double displayWidth, double displayHeight) {
    // The negated comparisons also reject NaN display sizes.
    if (width < 2 || height < 2 || !(displayWidth > 2) || !(displayHeight > 2))
        return std::nullopt;
    const double r = displayWidth / displayHeight;
    if (!(r > 0.05))
        return std::nullopt;
    // Aspects within 3 % of each other count as matching.
    if (std::abs(double(width) / height - r) / r < 0.03)
        return std::nullopt;
    // For example, 720×480 shown at 16:9 gives r ≈ 1.778. The stored aspect of 1.5 differs by
    // about 16 %, so the width becomes round(1.778 × 480) = 853, and the share of 1.18 lies within
    // 0.5–2.5.
    const int corrected = std::max(1, int(std::round(r * height)));
    const double share = double(corrected) / width;
    if (share > 0.5 && share < 2.5 && corrected != width)
        return StillSize{corrected, height};
    return std::nullopt;
}

std::optional<StillSize> pixelSize(const std::string& path) {
    if (!isRegularFile(path))
        return std::nullopt;
    const auto size = image::readPixelSize(path);
    // A side below 2 is treated as no size.
    if (!size || size->width < 2 || size->height < 2)
        return std::nullopt;
    return StillSize{size->width, size->height};
}

std::optional<QImage> image(const std::string& path) {
    if (!isRegularFile(path))
        return std::nullopt;
    return image::readImage(path);
}

bool isReadableImage(const std::string& path) {
    // Decodes the whole file only to answer yes or no.
    return image(path).has_value();
}

} // namespace quillmark::StillPixels
