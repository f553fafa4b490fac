#include "platform/image/ImageFiles.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include "platform/foundation/Uuid.h"

namespace quillmark::image {

namespace {

QString qtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

std::optional<QImage> readImage(const std::filesystem::path& path) {
    QImageReader reader(qtPath(path));
    reader.setAutoTransform(false);
    QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

std::optional<PixelSize> readPixelSize(const std::filesystem::path& path) {
    QImageReader reader(qtPath(path));
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return PixelSize{size.width(), size.height()};
}

std::optional<QImage> readThumbnail(const std::filesystem::path& path, int maxPixel) {
    QImageReader reader(qtPath(path));
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (stored.isValid() && maxPixel > 0) {
        // The reader scales before it turns the picture, so the longer side
        // is the same either way.
        const int longer = std::max(stored.width(), stored.height());
        if (longer > maxPixel) {
            const double scale = double(maxPixel) / longer;
            reader.setScaledSize(QSize(std::max(1, int(std::lround(stored.width() * scale))),
                                       std::max(1, int(std::lround(stored.height() * scale)))));
        }
    }
    QImage picture = reader.read();
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

std::string writeJpeg(const QImage& picture, const std::filesystem::path& path, double quality) {
    if (picture.isNull())
        return "the picture is empty";
    // Written beside the file under a name of its own, then renamed over it,
    // so a file of this name is always whole: a kill mid-write leaves only
    // the scratch file, never a torn JPEG that reads as a still.
    const std::filesystem::path scratch = path.string() + "." + Uuid::random().toString() + ".writing";
    {
        QImageWriter writer(qtPath(scratch), "jpeg");
        writer.setQuality(std::clamp(int(std::lround(quality * 100)), 0, 100));
        writer.setOptimizedWrite(true);
        if (!writer.write(picture)) {
            const std::string reason = writer.errorString().toStdString();
            std::error_code ignored;
            std::filesystem::remove(scratch, ignored);
            return reason;
        }
    }
    std::error_code error;
    std::filesystem::rename(scratch, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(scratch, ignored);
        return error.message();
    }
    return {};
}

} // namespace quillmark::image
