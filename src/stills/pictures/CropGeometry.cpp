/*
 * Plain rectangle arithmetic behind still crops. The mode-level cropRect takes a counting manual
 * window first, then the whole picture for source, then the content area from contentRect. For
 * ratio modes it takes the aspect box of the other cropRect, centred on focusRect's union of
 * faces. cutRect then turns any result into whole pixels inside the picture.
 */
#include "stills/pictures/CropGeometry.h"

#include <algorithm>
#include <cmath>

namespace quillmark::StillPixels {

namespace {

QRectF wholePicture(QSizeF picture) {
    return QRectF(0, 0, picture.width(), picture.height());
}

bool isFinite(const QRectF& rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

} // namespace

QRectF contentRect(QSizeF picture, const std::optional<QRectF>& barFree, const std::vector<QRectF>& faces) {
    const QRectF whole = wholePicture(picture);
    if (!barFree)
        return whole;
    // Clamped to 1 so that a zero-sized picture still gives a positive area to compare against.
    const double pictureArea = std::max(picture.width() * picture.height(), 1.0);
    if (barFree->width() * barFree->height() < 0.38 * pictureArea)
        return whole;
    if (faces.empty())
        return *barFree;
    // Each face is tested against the bar-free box grown by 4 px on every side; a face lying
    // wholly outside it makes the content the whole picture, so that face is not left out.
    const QRectF grown = barFree->adjusted(-4, -4, 4, 4);
    const bool everyFaceInside = std::all_of(faces.begin(), faces.end(),
                                             [&grown](const QRectF& face) { return face.intersects(grown); });
    return everyFaceInside ? *barFree : whole;
}

QRectF focusRect(const std::vector<QRectF>& faces, const QRectF& fallback) {
    std::optional<QRectF> focus;
    for (const auto& face : faces) {
        if (face.width() <= 1 || face.height() <= 1)
            continue;
        focus = focus ? focus->united(face) : face;
    }
    return focus.value_or(fallback);
}

QRectF cropRect(double aspect, const QRectF& focus, const QRectF& content) {
    if (!(aspect > 0.001) || !(content.width() > 1) || !(content.height() > 1))
        return content;
    double width = 0;
    double height = 0;
    // The side that binds is chosen by comparing aspects: content 1920 × 1080 (1.78) with aspect 1
    // gives 1080 × 1080, while content 1000 × 2000 with aspect 1 gives 1000 × 1000.
    if (content.width() / content.height() > aspect) {
        height = content.height();
        width = height * aspect;
    } else {
        width = content.width();
        height = width / aspect;
    }
    double x = focus.center().x() - width / 2;
    double y = focus.center().y() - height / 2;
    // The box is centred on the focus and then pushed back inside the content. With content 0…1920
    // wide, width 1080 and focus centre 1800, x = 1260 becomes min(1260, 840) = 840.
    x = std::min(std::max(x, content.left()), content.right() - width);
    y = std::min(std::max(y, content.top()), content.bottom() - height);
    return QRectF(x, y, width, height).intersected(content);
}

bool windowCounts(const FrameCropWindow& window) {
    return window.width > 0.002 && window.height > 0.002;
}

std::optional<QRectF> windowRect(QSizeF picture, const std::optional<FrameCropWindow>& window) {
    if (!window || !windowCounts(*window))
        return std::nullopt;
    const QRectF rect(window->x * picture.width(), window->y * picture.height(),
                      window->width * picture.width(), window->height * picture.height());
    // A window with non-finite values gives an empty rectangle rather than none, so it still wins
    // over the mode; cutRect later widens that to the whole picture.
    return isFinite(rect) ? rect.intersected(wholePicture(picture)) : QRectF();
}

QRectF cropRect(QSizeF picture, FrameCropMode mode, const std::optional<FrameCropWindow>& window,
                const std::vector<QRectF>& faces, const std::optional<QRectF>& barFree) {
    if (auto manual = windowRect(picture, window))
        return *manual;
    if (mode == FrameCropMode::source)
        return wholePicture(picture);
    const QRectF content = contentRect(picture, barFree, faces);
    const auto ratio = widthToHeightRatio(mode);
    if (!ratio)
        return content;
    return cropRect(*ratio, focusRect(faces, content), content);
}

// toAlignedRect rounds outwards: a rectangle from x 10.4 to 30.6 becomes pixels 10 to 31, a width
// of 21.
QRect cutRect(QSizeF picture, const QRectF& rect) {
    const QRectF whole = wholePicture(picture);
    QRectF cut = isFinite(rect) ? rect.intersected(whole) : QRectF();
    if (cut.width() < 8 || cut.height() < 8)
        cut = whole;
    return cut.toAlignedRect();
}

} // namespace quillmark::StillPixels
