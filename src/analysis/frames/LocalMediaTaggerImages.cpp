/*
 * Fetches pictures for the tagger. It decodes a still file, grabs a small upright frame from a
 * video through the media layer's frame grabber, and scales pictures down by their longer side.
 * Failures come back as none or as the unchanged picture.
 */
#include "analysis/frames/LocalMediaTagger.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <QImageReader>

#include "platform/media/FrameGrabber.h"

namespace quillmark::LocalMediaTagger {

namespace {

constexpr int taggingGrabSide = 640;
constexpr double taggingGrabSlack = 0.2;

} // namespace

std::optional<QImage> image(const std::string& atPath) {
    std::error_code error;
    // The error_code overload keeps an unreadable path from throwing; such a path counts as not a
    // regular file.
    if (atPath.empty() || !std::filesystem::is_regular_file(std::filesystem::path(atPath), error))
        return std::nullopt;
    QImageReader reader(QString::fromStdString(atPath));
    QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

std::optional<QImage> grabFrame(const std::filesystem::path& from, double at) {
    try {
        media::FrameGrabOptions options;
        options.maxWidth = taggingGrabSide;
        options.maxHeight = taggingGrabSide;
        options.toleranceBefore = taggingGrabSlack;
        options.toleranceAfter = taggingGrabSlack;
        media::FrameGrabber grabber(from, options);
        const std::optional<media::BgraPicture> picture =
            grabber.grab(std::isfinite(at) ? std::max(at, 0.0) : 0.0);
        if (!picture || picture->width < 1 || picture->height < 1)
            return std::nullopt;
        // BGRA bytes are QImage's 32-bit ARGB on a little-endian machine.
        const QImage view(picture->pixels.data(), picture->width, picture->height, picture->width * 4,
                          QImage::Format_ARGB32);
        // The copy detaches the picture from the grabber's pixel buffer, which the view only
        // borrows and which ends with `picture`.
        return view.copy();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QImage downscaled(const QImage& picture, int maxDimension) {
    const int longer = std::max(picture.width(), picture.height());
    if (picture.isNull() || maxDimension <= 0 || maxDimension >= longer)
        return picture;
    // For example, a 1920 × 1080 picture at 640 scales by 1/3 to 640 × 360. Each side is rounded
    // and kept at least 1 pixel.
    const double scale = static_cast<double>(maxDimension) / longer;
    const int width = std::max(1, static_cast<int>(std::lround(picture.width() * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(picture.height() * scale)));
    QImage smaller = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A failed scale falls back to the original picture.
    return smaller.isNull() ? picture : smaller;
}

} // namespace quillmark::LocalMediaTagger
