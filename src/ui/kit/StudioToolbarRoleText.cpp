/*
 * A QLabel that keeps the label's text, alignment, margins, wrapping and sizing but paints the
 * text itself. The colour comes from a palette role, scaled by an opacity, and is read at each
 * paint.
 */
#include "ui/kit/StudioToolbarRoleText.h"

#include <QPainter>

#include "ui/kit/StudioPalette.h"

namespace quillmark {

RoleText::RoleText(StudioRole role, const QFont& font, QWidget* parent) : QLabel(parent), role_(role) {
    setFont(font);
    setTextFormat(Qt::PlainText);
}

void RoleText::setRole(StudioRole role, double opacity) {
    // An unchanged role and opacity skip the repaint.
    if (role == role_ && opacity == opacity_)
        return;
    role_ = role;
    opacity_ = opacity;
    update();
}

QColor RoleText::color() const {
    QColor color = StudioPalette::color(role_);
    // Opacity scales the role's own alpha: a role alpha of 0.8 at opacity 0.5 draws at 0.4.
    color.setAlphaF(color.alphaF() * opacity_);
    return color;
}

QSize RoleText::minimumSizeHint() const {
    const QSize hint = QLabel::minimumSizeHint();
    if (!wordWrap())
        return hint;
    const QMargins margins = contentsMargins();
    // The minimum height is one font line plus the top and bottom margins, and QLabel's width is
    // kept.
    return {hint.width(), fontMetrics().height() + margins.top() + margins.bottom()};
}

void RoleText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(color());
    const QRect area = contentsRect();
    if (wordWrap()) {
        // Wrapped lines start at the top however tall the text is laid out.
        const int horizontal = static_cast<int>(alignment() & Qt::AlignHorizontal_Mask);
        painter.drawText(area, horizontal | Qt::AlignTop | Qt::TextWordWrap, text());
        return;
    }
    // A non-wrapping text is elided to the contents width and placed by the label's full
    // alignment.
    painter.drawText(area, static_cast<int>(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace quillmark
