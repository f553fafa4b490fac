/*
 * Shows the original and the creatively upscaled still in one area split by a draggable divider,
 * with the original to its left and the upscale to its right. The pane holds the split fraction,
 * the zoom state and a header with captions and a Fit button. The private ComparePicture reads
 * split and zoom from the pane when it paints, and reports drags and double-clicks back through
 * setSplit and toggleZoom. Each change ends in refresh, which repaints the area and shows Fit only
 * while zoomed. An accessibility factory, installed once, exposes the divider position as the
 * area's value.
 */
#include "ui/sheets/RescueComparePane.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/StudioText.h"

namespace quillmark {

namespace {

// Same sentences as RescueActionTexts::compareHint, held as a QString for the tooltip and the
// accessible description.
const QString areaHelp = QStringLiteral(
    "Drag the line to compare. Left is the original. Right is the creative upscale. Double-click the picture "
    "to "
    "look closer. Double-click again, or Fit, to see the whole still. Both pictures stay saved.");

// The picture area: both layers, the divider, the labels and the pointer.
class ComparePicture : public QWidget {
  public:
    // Both images become pixmaps once here instead of on each paint; an absent image stays empty
    // and paints as "Missing".
    ComparePicture(RescueComparePane& pane, const std::optional<QImage>& original,
                   const std::optional<QImage>& rescue)
        : QWidget(&pane), pane_(pane) {
        // Named before anything asks how assistive technology sees it.
        setObjectName(QStringLiteral("comparePicture"));
        if (original)
            original_ = QPixmap::fromImage(*original);
        if (rescue)
            rescue_ = QPixmap::fromImage(*rescue);
        setCursor(Qt::SizeHorCursor);
        setToolTip(areaHelp);
        setAccessibleName(QStringLiteral("Before and after"));
        setAccessibleDescription(areaHelp);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumSize(120, 90);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setClipRect(rect());
        // The split fraction times the width gives the divider's x; for example, 0.5 on a
        // 400-pixel area puts it at 200.
        const int divider = static_cast<int>(std::lround(pane_.split() * width()));
        // The upscale fills the whole area first, then the original is painted over the same box,
        // clipped to the left of the divider.
        paintLayer(painter, rescue_, rect());
        painter.save();
        // The max with 0 keeps the clip width from going negative.
        painter.setClipRect(QRect(0, 0, std::max(divider, 0), height()));
        paintLayer(painter, original_, rect());
        // Restoring drops the narrow clip, so the divider and both chips draw across the whole
        // area.
        painter.restore();
        paintDivider(painter, divider);
        paintChip(painter, QStringLiteral("Original"), false);
        paintChip(painter, QStringLiteral("Creative upscale"), true);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Only a left press moves the divider; splitFraction turns the pointer's x into the
        // fraction.
        if (event->button() == Qt::LeftButton)
            pane_.setSplit(CompareGeometry::splitFraction(event->position().x(), width()));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // Moves test buttons() rather than button(), because a move event carries no single
        // triggering button.
        if (event->buttons() & Qt::LeftButton)
            pane_.setSplit(CompareGeometry::splitFraction(event->position().x(), width()));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The double-click point is passed as fractions of the area's width and height.
        pane_.toggleZoom(CompareGeometry::pointFraction(event->position().x(), width()),
                         CompareGeometry::pointFraction(event->position().y(), height()));
    }

  private:
    void paintLayer(QPainter& painter, const std::optional<QPixmap>& picture, const QRect& box) {
        // Each layer clears its box first, so around the original, inside the left clip, the
        // window background shows rather than the upscale beneath.
        painter.fillRect(box, StudioPalette::windowBackground());
        if (!picture) {
            painter.setFont(studioFont(12));
            painter.setPen(StudioPalette::muted());
            painter.drawText(box, Qt::AlignCenter, QStringLiteral("Missing"));
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // pictureRect places the picture from its size, the box and the pane's current zoom, and
        // the whole source pixmap is drawn into that rect.
        painter.drawPixmap(CompareGeometry::pictureRect(picture->size(), box.size(), pane_.zoom()), *picture,
                           QRectF(picture->rect()));
    }

    void paintDivider(QPainter& painter, int x) {
        painter.setRenderHint(QPainter::Antialiasing);
        // A dark 3-pixel band under a white 1.5-pixel line keeps the divider visible on both light
        // and dark pictures.
        painter.fillRect(QRectF(x - 1.5, 0, 3, height()), QColor::fromRgbF(0, 0, 0, 0.55));
        painter.fillRect(QRectF(x - 0.75, 0, 1.5, height()), Qt::white);
        // The grip is 22 by 32, centred on the divider and halfway down the area.
        const QRectF grip(x - 11, height() / 2.0 - 16, 22, 32);
        QPainterPath shape;
        shape.addRoundedRect(grip, 4, 4);
        painter.fillPath(shape, Qt::white);
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.45), 1));
        painter.drawPath(shape);
        drawStudioSymbol(painter, "arrow.left.and.right", grip.adjusted(4, 9, -4, -9),
                         QColor::fromRgbF(0, 0, 0, 0.8), 2.0);
    }

    void paintChip(QPainter& painter, const QString& title, bool trailing) {
        const QFont font = studioFont(10, QFont::DemiBold);
        const QFontMetrics metrics(font);
        const QSize size(metrics.horizontalAdvance(title) + 12, metrics.height() + 6);
        // The "Original" chip sits 8 pixels in from the top left and the upscale chip 8 in from
        // the top right; each is the text width plus 12 by the text height plus 6.
        const QPoint at(trailing ? width() - 8 - size.width() : 8, 8);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(at, size), 3, 3);
        QColor fill = StudioPalette::windowBackground();
        // At 0.82 alpha, the picture shows faintly through the chip.
        fill.setAlphaF(0.82);
        painter.fillPath(shape, fill);
        painter.setFont(font);
        painter.setPen(StudioPalette::ink());
        painter.drawText(QRect(at, size), Qt::AlignCenter, title);
    }

    RescueComparePane& pane_;
    std::optional<QPixmap> original_;
    std::optional<QPixmap> rescue_;
};

// The divider's position as the area's accessible value.
class ComparePictureAccessible : public QAccessibleWidget {
  public:
    explicit ComparePictureAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}
    // Answers the Value query with the divider position from the parent pane; every other query
    // falls back to the widget's default.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            if (auto* pane = qobject_cast<RescueComparePane*>(widget()->parentWidget()))
                return QString::fromStdString(CompareGeometry::dividerValue(pane->split()));
        return QAccessibleWidget::text(kind);
    }
    // No children, so the whole area is announced as one graphic.
    int childCount() const override { return 0; }
};

// Matches on the class-name key or on the objectName set in the constructor, and only for a widget
// whose parent is a RescueComparePane. Everything else gets nullptr and is left to other
// factories.
QAccessibleInterface* compareAccessible(const QString& key, QObject* object) {
    if (key == QLatin1String("quillmark::ComparePicture") ||
        object->objectName() == QLatin1String("comparePicture"))
        if (auto* widget = qobject_cast<QWidget*>(object);
            widget != nullptr && qobject_cast<RescueComparePane*>(widget->parentWidget()) != nullptr)
            return new ComparePictureAccessible(widget);
    return nullptr;
}

std::optional<QSize> sizeOf(const std::optional<QImage>& picture) {
    return picture ? std::optional(picture->size()) : std::nullopt;
}

} // namespace

RescueComparePane::RescueComparePane(std::optional<QImage> original, std::optional<QImage> rescue,
                                     QWidget* parent)
    : QWidget(parent), original_(std::move(original)), rescue_(std::move(rescue)) {
    // The function-local static installs the factory once per process, however many panes are
    // built.
    static const bool installed = [] {
        QAccessible::installFactory(compareAccessible);
        return true;
    }();
    (void)installed;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    const QFont captionFont = studioFont(11, QFont::Medium, 0.2);
    originalCaption_ =
        new StudioText(QString::fromStdString(CompareGeometry::caption("Original", sizeOf(original_))),
                       captionFont, StudioRole::ink, 1, this);
    rescueCaption_ =
        new StudioText(QString::fromStdString(CompareGeometry::caption("Creative upscale", sizeOf(rescue_))),
                       captionFont, StudioRole::ink, 1, this);
    rescueCaption_->setAlignment(Qt::AlignRight);
    fit_ = new StudioPlainButton(QStringLiteral("Fit"), this);
    fit_->setFont(studioFont(11, QFont::DemiBold));
    fit_->setToolTip(QStringLiteral("Show the whole still"));
    // Fit resets only the scale to 1.0.
    connect(fit_, &QAbstractButton::clicked, this, [this] {
        zoom_.scale = 1.0;
        refresh();
    });
    header->addWidget(originalCaption_, 1);
    header->addWidget(fit_);
    header->addWidget(rescueCaption_, 1);
    column->addLayout(header);
    // refresh dereferences both fit_ and area_, so it is first called only once both exist.
    area_ = new ComparePicture(*this, original_, rescue_);
    column->addWidget(area_, 1);
    refresh();
}

void RescueComparePane::setSplit(double split) {
    split_ = split;
    refresh();
    // Each split change announces the new divider value to assistive technology.
    QAccessibleValueChangeEvent event(area_, QString::fromStdString(CompareGeometry::dividerValue(split_)));
    QAccessible::updateAccessibility(&event);
}

void RescueComparePane::toggleZoom(double x, double y) {
    // CompareGeometry::toggleZoom works out the new zoom from the current one and the clicked
    // point.
    zoom_ = CompareGeometry::toggleZoom(zoom_, x, y);
    refresh();
}

void RescueComparePane::refresh() {
    // Fit is offered only while the scale is above 1.0.
    fit_->setVisible(zoom_.scale > 1.0);
    area_->update();
}

} // namespace quillmark
