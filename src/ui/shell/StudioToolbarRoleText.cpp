/*
 * A plain-text label that paints its own text in the palette colour of its role, scaled by an
 * extra opacity.
 */
#include "ui/shell/StudioToolbarRoleText.h"

#include <QPainter>

#include "ui/shell/StudioPalette.h"

namespace quillmark {

RoleText::RoleText(StudioRole role, const QFont& font, QWidget* parent) : QLabel(parent), role_(role) {
    setFont(font);
    setTextFormat(Qt::PlainText);
}

void RoleText::setRole(StudioRole role, double opacity) {
    // Skips the repaint when neither the role nor the opacity changed.
    if (role == role_ && opacity == opacity_)
        return;
    role_ = role;
    opacity_ = opacity;
    update();
}

QColor RoleText::color() const {
    QColor color = StudioPalette::color(role_);
    // Multiplies the alpha rather than replacing it: a role colour with alpha 0.8 and opacity 0.5
    // paints at 0.4.
    color.setAlphaF(color.alphaF() * opacity_);
    return color;
}

void RoleText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color());
    const QRect area = contentsRect();
    if (wordWrap()) {
        painter.drawText(area, static_cast<int>(alignment()) | Qt::TextWordWrap, text());
        return;
    }
    // Without word wrap, text wider than the contents rectangle is cut with an ellipsis at the
    // right.
    painter.drawText(area, static_cast<int>(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace quillmark
