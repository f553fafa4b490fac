#include "social/SocialFramingCrops.h"

#include <cmath>
#include <optional>
#include <vector>

#include "stills/CropGeometry.h"
#include "stills/StillCrop.h"

namespace quillmark::SocialComposer {

namespace {

QImage cut(const QImage& picture, const QRectF& rect) {
    const QRect whole = picture.rect();
    const QRect integral = rect.toAlignedRect().intersected(whole);
    if (integral.isEmpty() || picture.isNull())
        return picture;
    return integral == whole ? picture : picture.copy(integral);
}

QRectF scaledRect(const QRectF& rect, double sx, double sy) {
    return {rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy};
}

} // namespace

QImage zoomCrop(const QImage& picture, double factor) {
    if (!(factor > 0))
        return picture;
    const double w = picture.width();
    const double h = picture.height();
    return cut(picture, QRectF((w - w / factor) * 0.5, (h - h / factor) * 0.5, w / factor, h / factor));
}

QImage centerCrop(const QImage& picture, double aspect) {
    if (!(aspect > 0))
        return picture;
    const double w = picture.width();
    const double h = picture.height();
    const QSizeF size = w / aspect > h ? QSizeF(h * aspect, h) : QSizeF(w, w / aspect);
    return cut(picture,
               QRectF((w - size.width()) * 0.5, (h - size.height()) * 0.5, size.width(), size.height()));
}

QRect storyRect(const QImage& preview, int width, int height) {
    const QSizeF size(width, height);
    if (preview.isNull() || preview.width() < 1 || preview.height() < 1)
        return QRect(0, 0, width, height);
    const double sx = size.width() / preview.width();
    const double sy = size.height() / preview.height();
    std::vector<QRectF> faces;
    for (const QRectF& face : StillPixels::faceRegions(preview))
        faces.push_back(scaledRect(face, sx, sy));
    std::optional<QRectF> barFree = StillPixels::barFreeRect(preview);
    if (barFree)
        barFree = scaledRect(*barFree, sx, sy);
    const QRectF rect = StillPixels::cropRect(size, FrameCropMode::story, std::nullopt, faces, barFree);
    return StillPixels::cutRect(size, rect);
}

QImage framed(const QImage& picture, const QImage& preview, SocialFraming framing) {
    if (framing == SocialFraming::center)
        return centerCrop(picture, kCenterAspect);
    const QImage story = cut(picture, storyRect(preview, picture.width(), picture.height()));
    return framing == SocialFraming::closeup ? zoomCrop(story, kCloseUpZoom) : story;
}

} // namespace quillmark::SocialComposer
