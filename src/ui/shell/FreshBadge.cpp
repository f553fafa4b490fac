/*
 * Paints the "New" tag as a gold capsule with dark centred text; the widget takes a fixed size
 * from the text's width and the font's height plus padding, and lets mouse events fall through to
 * whatever lies beneath it.
 */
#include "ui/shell/FreshBadge.h"

#include <QPainter>

#include "ui/shell/StudioFont.h"
#include "ui/shell/StudioPalette.h"

namespace quillmark {
namespace {
const QString badgeText = QStringLiteral("New");
constexpr int horizontalPadding = 7;
constexpr int verticalPadding = 3;
} // namespace

FreshBadge::FreshBadge(QWidget* parent) : QWidget(parent) {
    setFont(studioFont(10, QFont::Bold));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(QStringLiteral("Made by the latest pack run"));
    // The size is measured with the font set above, so setFont has to come before this call.
    setFixedSize(sizeHint());
}

QSize FreshBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(badgeText) + 2 * horizontalPadding,
            metrics.height() + 2 * verticalPadding};
}

void FreshBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioPalette::gold());
    // Corner radii of half the height make both ends full semicircles.
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setPen(QColor::fromRgbF(0.118, 0.108, 0.092));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, badgeText);
}

} // namespace quillmark
