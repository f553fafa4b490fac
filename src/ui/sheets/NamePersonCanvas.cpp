/*
 * Shows a picture letterboxed in a rounded well with every detected face outlined, and turns
 * left-button press, drag and release into either a picked face index or a drawn box in picture
 * fractions. The press point is held from press to release. Moves fill the live drag box only when
 * the press began on the picture. Release turns the gesture into a selection through the shared
 * naming geometry and emits selectionChanged. Each resize queues a background rescale to the
 * fitted size, and painting draws the picture only once a scaled copy of exactly that size is
 * stored.
 */
#include "ui/sheets/NamePersonCanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/kit/StudioPalette.h"
#include "ui/sheets/NamingCanvasGeometry.h"

namespace quillmark {

namespace {

constexpr double canvasRadius = 8; // points
constexpr double boxRadius = 3;    // points

struct BoxLook {
    double fillOpacity;
    double whiteOutline;
    double accentOutline;
};
// A plain box has a faint fill and thin outlines; the highlighted one is denser and thicker.
constexpr BoxLook plainBox{0.08, 2.5, 1.5};
constexpr BoxLook highlightedBox{0.24, 4, 2.5};

} // namespace

NamePersonCanvas::NamePersonCanvas(QImage picture, std::vector<LocalMediaTagger::DetectedFace> faces,
                                   QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), faces_(std::move(faces)) {
    setCursor(Qt::CrossCursor);
    // The accessible name reads the same instruction the panel shows, chosen by whether any faces
    // were found.
    setAccessibleName(naming::instruction(!faces_.empty()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRectF NamePersonCanvas::pictureRect() const {
    return naming::pictureRect(QSizeF(size()), QSizeF(picture_.size()));
}

bool NamePersonCanvas::showsPicture() const {
    // Compares against the fitted rect rounded to whole pixels, so a copy scaled for an earlier
    // size is never drawn stretched or offset.
    return !scaled_.isNull() && scaled_.size() == pictureRect().size().toSize();
}

void NamePersonCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize target = pictureRect().size().toSize();
    // Skips when there is nothing to scale or the copy already fits. For example, widening a
    // canvas whose picture is bound by its height leaves the fitted size, and so the copy,
    // unchanged.
    if (picture_.isNull() || target.isEmpty() || showsPicture())
        return;
    // The worker gets its own copy of the picture and the target size, so it never reads the
    // widget; the result handler stores the image and repaints.
    scaling_.start(
        [picture = picture_, target](const TaskTicket&) {
            return picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        },
        [this](QImage scaled) {
            scaled_ = std::move(scaled);
            update();
        });
}

bool NamePersonCanvas::startsOnPicture() const {
    const QRectF picture = pictureRect();
    // The press must lie on the picture or its 1-pt rim. A picture 1 pt or less in either
    // direction counts as missed.
    return pressedAt_ && picture.width() > 1 && picture.height() > 1 &&
           naming::normalizedPoint(*pressedAt_, picture, false).has_value();
}

void NamePersonCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    pressedAt_ = event->position();
    // A new press drops any live box left from an earlier drag.
    liveDrag_.reset();
    update();
}

void NamePersonCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_)
        return;
    // A press off the picture gives no live box, and so does a drag still thinner or lower than
    // smallestBox.
    liveDrag_ =
        startsOnPicture() ? naming::dragBox(*pressedAt_, event->position(), pictureRect()) : std::nullopt;
    update();
}

void NamePersonCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_)
        return;
    const QPointF start = *pressedAt_;
    // Read before pressedAt_ is cleared, because startsOnPicture depends on it.
    const bool onPicture = startsOnPicture();
    pressedAt_.reset();
    liveDrag_.reset();
    update();
    if (!onPicture)
        return;
    // Under 6 pt of travel is a click. Press (100,100) and release (103,104) are 5 pt apart, so
    // the click picks the smallest face under the press, or clears the pick when none is hit, and
    // drops any drawn box.
    if (naming::isClick(start, event->position())) {
        selectedFace_ = naming::faceIndexAt(start, pictureRect(), faces_);
        drawn_.reset();
    } else {
        const auto box = naming::dragBox(start, event->position(), pictureRect());
        // A drag too small to be a box leaves the earlier selection as it was and emits nothing.
        if (!box)
            return;
        drawn_ = box;
        selectedFace_.reset();
    }
    emit selectionChanged();
}

void NamePersonCanvas::paintBox(QPainter& painter, const vision::NormalizedRect& box,
                                bool highlighted) const {
    const BoxLook& look = highlighted ? highlightedBox : plainBox;
    const QRectF area = naming::boxRect(box, pictureRect());
    QPainterPath path;
    path.addRoundedRect(area, boxRadius, boxRadius);
    QColor fill = StudioPalette::accent();
    fill.setAlphaF(look.fillOpacity);
    painter.fillPath(path, fill);
    QColor white(Qt::white);
    white.setAlphaF(0.92);
    // Both strokes are centred on the path, so the wider white one shows a rim on each side of the
    // accent; for a plain box that is (2.5 - 1.5) / 2 = 0.5 pt.
    painter.strokePath(path, QPen(white, look.whiteOutline));
    painter.strokePath(path, QPen(StudioPalette::accent(), look.accentOutline));
}

void NamePersonCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // The half-point inset keeps the 1-pt border, drawn along this path at the end, whole inside
    // the widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    clip.addRoundedRect(bounds, canvasRadius, canvasRadius);
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(rect(), StudioPalette::pictureBackground());
    // Until the scaled copy for this size arrives the well stays empty; the
    // boxes already show where the faces are.
    if (showsPicture())
        painter.drawImage(pictureRect().topLeft(), scaled_);
    // The selected face is skipped here and drawn last, so its highlighted box lies over any
    // overlapping face boxes.
    for (int index = 0; index < static_cast<int>(faces_.size()); ++index) {
        if (index != selectedFace_)
            paintBox(painter, faces_[index].boundingBox, false);
    }
    // The highlight is drawn only for an index that falls within faces_.
    const bool faceSelected = selectedFace_ && *selectedFace_ < static_cast<int>(faces_.size());
    if (faceSelected)
        paintBox(painter, faces_[*selectedFace_].boundingBox, true);
    // A drag in progress is shown in place of the saved box. The saved box is hidden while a face
    // is picked.
    if (liveDrag_)
        paintBox(painter, *liveDrag_, true);
    else if (drawn_ && !faceSelected)
        paintBox(painter, *drawn_, true);
    // Restoring drops the clip before the border is stroked, so the outer half of that stroke is
    // not cut away.
    painter.restore();
    painter.setPen(QPen(StudioPalette::rule(), 1));
    painter.drawPath(clip);
}

} // namespace quillmark
