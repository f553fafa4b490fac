/*
 * Builds transport-row buttons through two factories, one for a named symbol and one for a short
 * title. Both use a private constructor that connects clicks to an optional action. The factory
 * sets the frame, which becomes both the fixed size and the size hint. paintEvent draws the card
 * fill and the control outline, then the symbol or the title, dimmed when disabled and muted on
 * request.
 */
#include "ui/kit/PlayerControlButton.h"

#include <QPainter>

#include "ui/kit/ControlOutline.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSymbols.h"

namespace quillmark {

PlayerControlButton::PlayerControlButton(std::function<void()> action, QWidget* parent)
    : StudioPlainButton({}, parent) {
    // The buttons take no keyboard focus, so clicking one leaves focus where it was.
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        // An empty action makes the click do nothing instead of throwing std::bad_function_call.
        if (action)
            action();
    });
}

PlayerControlButton* PlayerControlButton::symbol(const std::string& name, QSize frame, double radius,
                                                 double symbolSide, std::function<void()> action,
                                                 QWidget* parent) {
    auto* button = new PlayerControlButton(std::move(action), parent);
    button->symbol_ = name;
    button->frame_ = frame;
    button->radius_ = radius;
    button->symbolSide_ = symbolSide;
    button->setFixedSize(frame);
    return button;
}

PlayerControlButton* PlayerControlButton::titled(const QString& title, std::function<void()> action,
                                                 QWidget* parent) {
    auto* button = new PlayerControlButton(std::move(action), parent);
    button->title_ = title;
    button->setText(title);
    // One-letter titles get no padding and sit in the 22 pt minimum. A 40 pt title becomes 40 + 16
    // = 56 pt wide, while a 10 pt letter stays at 22.
    const int padding = title.size() == 1 ? 0 : 8;
    const int textWidth = QFontMetrics(studioFont(11, QFont::DemiBold)).horizontalAdvance(title);
    button->frame_ = QSize(std::max(22, textWidth + 2 * padding + (padding == 0 ? 0 : 0)), 22);
    button->setFixedSize(button->frame_);
    return button;
}

void PlayerControlButton::setSymbol(const std::string& name) {
    // Skips the repaint when the symbol is unchanged.
    if (name == symbol_)
        return;
    symbol_ = name;
    update();
}

void PlayerControlButton::setHelp(const QString& help) {
    // The help becomes the accessible name only if no name is set or the name still equals the old
    // tooltip, so a name set separately is kept.
    const bool namedByHelp = accessibleName().isEmpty() || accessibleName() == toolTip();
    setToolTip(help);
    if (namedByHelp)
        setAccessibleName(help);
}

void PlayerControlButton::setMutedLabel(bool muted) {
    mutedLabel_ = muted;
    update();
}

QSize PlayerControlButton::sizeHint() const {
    return frame_;
}

void PlayerControlButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioPalette::card());
    painter.drawRoundedRect(box, radius_, radius_);
    drawControlOutline(painter, rect(), radius_);
    // When disabled, the opacity the plain style gives for the current state is halved.
    painter.setOpacity(StudioPlainStyle::opacity(*this) * (isEnabled() ? 1.0 : 0.5));
    const QColor ink = mutedLabel_ ? StudioPalette::muted() : StudioPalette::ink();
    // A nonempty symbol is drawn instead of the title.
    if (!symbol_.empty()) {
        const QRectF symbolBox((width() - symbolSide_) / 2, (height() - symbolSide_) / 2, symbolSide_,
                               symbolSide_);
        drawStudioSymbol(painter, symbol_, symbolBox, ink, 2.0);
    } else {
        painter.setFont(studioFont(11, QFont::DemiBold));
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignCenter, title_);
    }
}

} // namespace quillmark
