/*
 * Works out which part of a landscape picture a vertical shows and cuts it out. zoomRect and
 * centerRect do the geometry, aligned out to whole pixels and kept inside their area by
 * integralInside. framed finds the story crop on the small preview, scaled up to the picture, and
 * framingRect keeps it, zooms into it or swaps it for a centre crop.
 */
#include "social/SocialFramingCrops.h"

#include <cmath>
#include <optional>
#include <vector>

#include "stills/pictures/CropGeometry.h"
#include "stills/pictures/StillCrop.h"

namespace quillmark::SocialComposer {

namespace {

QImage cut(const QImage& picture, const QRect& rect) {
    // An empty or whole-picture rectangle returns the picture itself, uncut.
    if (rect.isEmpty() || picture.isNull() || rect == picture.rect())
        return picture;
    return picture.copy(rect);
}

QRectF scaledRect(const QRectF& rect, double sx, double sy) {
    return {rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy};
}

QRect integralInside(const QRectF& rect, const QRect& area) {
    const QRect integral = rect.toAlignedRect().intersected(area);
    // An intersection that comes out empty, as for a rectangle wholly outside `area`, gives the
    // whole area.
    return integral.isEmpty() ? area : integral;
}

} // namespace

QRect zoomRect(const QRect& area, double factor) {
    // Also catches a factor that is not a number. A factor below 1 gives a box larger than `area`,
    // which the intersection brings back to `area`.
    if (!(factor > 0))
        return area;
    const double w = area.width();
    const double h = area.height();
    return integralInside(
        QRectF(area.x() + (w - w / factor) * 0.5, area.y() + (h - h / factor) * 0.5, w / factor, h / factor),
        area);
}

QRect centerRect(const QSize& size, double aspect) {
    const QRect whole(QPoint(0, 0), size);
    if (!(aspect > 0))
        return whole;
    const double w = size.width();
    const double h = size.height();
    // A picture wider than `aspect` keeps its full height. Example: 1920 × 1080 at 0.5625 keeps
    // 607.5 × 1080 from x 656.25, aligned out to whole pixels.
    const QSizeF kept = w / aspect > h ? QSizeF(h * aspect, h) : QSizeF(w, w / aspect);
    return integralInside(
        QRectF((w - kept.width()) * 0.5, (h - kept.height()) * 0.5, kept.width(), kept.height()), whole);
}

QImage zoomCrop(const QImage& picture, double factor) {
    return cut(picture, zoomRect(picture.rect(), factor));
}

QImage centerCrop(const QImage& picture, double aspect) {
    return cut(picture, centerRect(picture.size(), aspect));
}

QRect storyRect(const QImage& preview, int width, int height) {
    const QSizeF size(width, height);
    if (preview.isNull() || preview.width() < 1 || preview.height() < 1)
        return QRect(0, 0, width, height);
    // Scale factors that take preview coordinates to the full picture, for the faces and the
    // bar-free area alike.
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

QRect framingRect(const QSize& size, const QRect& story, SocialFraming framing) {
    switch (framing) {
    case SocialFraming::center:
        return centerRect(size, kCenterAspect);
    case SocialFraming::closeup:
        return zoomRect(story, kCloseUpZoom);
    case SocialFraming::story:
    case SocialFraming::wide:
        break;
    }
    return story;
}

QImage framed(const QImage& picture, const QImage& preview, SocialFraming framing) {
    // Centre framing does not use the story crop, so picture.rect() is passed and the face search
    // on the preview is skipped.
    const QRect story = framing == SocialFraming::center
                            ? picture.rect()
                            : storyRect(preview, picture.width(), picture.height());
    return cut(picture, framingRect(picture.size(), story, framing));
}

} // namespace quillmark::SocialComposer
