/*
 * Paints a muted 6 pt dot, a 6 pt gap and the fixed label text. The longer help text serves as
 * both the tooltip and the accessible name. The fixed size policy and sizeHint keep the widget
 * exactly as wide as the dot, the gap and the text.
 */
#include "ui/kit/LocalOnlyMark.h"

#include <QEvent>
#include <QPainter>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {
constexpr double dotSide = 6;
constexpr int spacing = 6;
} // namespace

const QString LocalOnlyMark::text = QStringLiteral("On this computer");
const QString LocalOnlyMark::help =
    QStringLiteral("Today, the master is processed on this computer. When you run Rescue, Quillmark sends "
                   "the picked still JPEG.");

LocalOnlyMark::LocalOnlyMark(QWidget* parent) : QWidget(parent) {
    setFont(studioFont(11));
    setToolTip(help);
    setAccessibleName(help);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LocalOnlyMark::sizeHint() const {
    const QFontMetrics metrics(font());
    // A text 100 pt wide gives 6 + 6 + 100 + 1 = 113 pt, and the height of one line of text.
    return {static_cast<int>(dotSide) + spacing + metrics.horizontalAdvance(text) + 1, metrics.height()};
}

void LocalOnlyMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioPalette::muted());
    // (height − 6) ÷ 2 centres the dot vertically; at a height of 14 its top sits at 4.
    painter.drawEllipse(QRectF(0, (height() - dotSide) / 2, dotSide, dotSide));
    painter.setPen(StudioPalette::muted());
    painter.setFont(font());
    painter.drawText(QRect(static_cast<int>(dotSide) + spacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

void LocalOnlyMark::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace quillmark
