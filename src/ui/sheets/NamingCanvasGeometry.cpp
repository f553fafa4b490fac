/*
 * Implements the naming canvas's geometry as free functions over view rectangles and over
 * fractions of the picture with a bottom-left origin, so y is flipped against Qt's top-down view
 * coordinates. The canvas and the panel call these for layout, hit testing, drag boxes and the
 * Save rule.
 */
#include "ui/sheets/NamingCanvasGeometry.h"

#include <algorithm>
#include <cmath>

namespace quillmark::naming {

QRectF pictureRect(QSizeF canvas, QSizeF picture) {
    const double canvasWidth = std::max(canvas.width(), 1.0);
    const double canvasHeight = std::max(canvas.height(), 1.0);
    const double width = std::max(picture.width(), 1.0);
    const double height = std::max(picture.height(), 1.0);
    // The smaller ratio fits the picture whole. A canvas of 800×600 with a picture of 1600×900
    // gives scale min(0.5, 0.667) = 0.5, so an 800×450 picture sits at (0, 75).
    const double scale = std::min(canvasWidth / width, canvasHeight / height);
    return {(canvasWidth - width * scale) / 2, (canvasHeight - height * scale) / 2, width * scale,
            height * scale};
}

std::optional<QPointF> normalizedPoint(QPointF point, const QRectF& picture, bool clamped) {
    if (picture.width() <= 1 || picture.height() <= 1)
        return std::nullopt;
    // Only the unclamped call rejects points: the rect grown by 1 pt on each side still accepts a
    // point on the rim.
    if (!clamped && !picture.adjusted(-1, -1, 1, 1).contains(point))
        return std::nullopt;
    const double x = std::clamp(point.x(), picture.left(), picture.right());
    const double y = std::clamp(point.y(), picture.top(), picture.bottom());
    // The y term flips the axis: a point on the picture's top edge gives 1 and one on its bottom
    // edge gives 0.
    return QPointF((x - picture.left()) / picture.width(), 1 - (y - picture.top()) / picture.height());
}

std::optional<vision::NormalizedRect> dragBox(QPointF start, QPointF end, const QRectF& picture) {
    const auto from = normalizedPoint(start, picture, false);
    if (!from)
        return std::nullopt;
    // The start may lie in the 1-pt rim around the picture; the box does not.
    const auto first = normalizedPoint(start, picture, true);
    const auto last = normalizedPoint(end, picture, true);
    const vision::NormalizedRect box{std::min(first->x(), last->x()), std::min(first->y(), last->y()),
                                     std::abs(first->x() - last->x()), std::abs(first->y() - last->y())};
    // On an 800×450 picture a drag 20 pt wide is 0.025 of it, under 0.03, so it makes no box.
    if (box.width < smallestBox || box.height < smallestBox)
        return std::nullopt;
    return box;
}

std::optional<int> faceIndexAt(QPointF point, const QRectF& picture,
                               const std::vector<LocalMediaTagger::DetectedFace>& faces) {
    const auto at = normalizedPoint(point, picture, false);
    if (!at)
        return std::nullopt;
    std::optional<int> best;
    double bestArea = 0;
    for (int index = 0; index < static_cast<int>(faces.size()); ++index) {
        const vision::NormalizedRect& box = faces[index].boundingBox;
        const bool hit = at->x() >= box.minX() - faceMargin && at->x() <= box.maxX() + faceMargin &&
                         at->y() >= box.minY() - faceMargin && at->y() <= box.maxY() + faceMargin;
        const double area = box.width * box.height;
        // The strict less-than keeps the earlier face when two hit faces have the same area; the
        // smallest area wins so that a face nested in a larger box can still be picked.
        if (hit && (!best || area < bestArea)) {
            best = index;
            bestArea = area;
        }
    }
    return best;
}

bool isClick(QPointF start, QPointF end) {
    return std::hypot(end.x() - start.x(), end.y() - start.y()) < clickDistance;
}

QRectF boxRect(const vision::NormalizedRect& box, const QRectF& picture) {
    // The top edge in view space comes from the box's top in fractions, 1 - maxY. A box from y 0.2
    // to 0.5 on a 450-pt picture starts 225 pt below the picture's top.
    return {picture.left() + box.minX() * picture.width(),
            picture.top() + (1 - box.maxY()) * picture.height(), std::max(box.width * picture.width(), 1.0),
            std::max(box.height * picture.height(), 1.0)};
}

bool canSave(const QString& name, std::optional<int> selectedFace,
             const std::optional<vision::NormalizedRect>& drawn) {
    if (name.trimmed().isEmpty())
        return false;
    // The drawn box's size is checked again here, so a box below smallestBox never enables Save.
    return selectedFace.has_value() || (drawn && drawn->width >= smallestBox && drawn->height >= smallestBox);
}

QString instruction(bool hasFaces) {
    return hasFaces ? QStringLiteral("Click a highlighted person, or drag a box around someone who is not "
                                     "highlighted.")
                    : QStringLiteral("Drag a box around the person you mean.");
}

} // namespace quillmark::naming
