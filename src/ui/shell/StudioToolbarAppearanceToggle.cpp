/*
 * Draws and drives the round appearance switch. A click flips the model between the dark and light
 * appearance, and the model's appearanceChanged signal, not the click itself, calls refresh to
 * update the tooltip and accessible description and schedule a repaint. paintEvent reads the
 * appearance again on each paint, so the symbol follows the model.
 */
#include "ui/shell/StudioToolbarAppearanceToggle.h"

#include <QPainter>

#include "app/AppState.h"
#include "ui/shell/ControlOutline.h"
#include "ui/shell/StudioPalette.h"
#include "ui/shell/StudioPlainStyle.h"
#include "ui/shell/StudioSymbols.h"

namespace quillmark {

CompactAppearanceToggle::CompactAppearanceToggle(AppState& state, QWidget* parent)
    : QAbstractButton(parent), state_(state) {
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName("Appearance");
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The button keeps no appearance of its own: it asks the model and sets the other one, so
        // any appearance that is not dark becomes dark.
        state_.setAppearance(state_.appearance() == QuillmarkAppearance::dark ? QuillmarkAppearance::light
                                                                              : QuillmarkAppearance::dark);
    });
    connect(&state_, &AppState::appearanceChanged, this, &CompactAppearanceToggle::refresh);
    // Called once here so the tooltip and description are set before the first signal arrives.
    refresh();
}

void CompactAppearanceToggle::refresh() {
    const bool dark = state_.appearance() == QuillmarkAppearance::dark;
    setToolTip(dark ? "Switch to the light appearance" : "Switch to the dark appearance");
    setAccessibleDescription(dark ? "Dark" : "Light");
    update();
}

void CompactAppearanceToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(StudioPlainStyle::opacity(*this));
    // Inset by half a pixel on each side so the antialiased edge stays inside the widget; at the
    // 28 × 28 hint the circle spans 0.5 to 27.5.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioPalette::card());
    painter.drawEllipse(circle);
    drawControlOutline(painter, rect(), height() / 2.0);
    const bool dark = state_.appearance() == QuillmarkAppearance::dark;
    // The symbol sits 7 pixels inside the circle, a 13 × 13 box at the 28-pixel hint.
    drawStudioSymbol(painter, dark ? "moon" : "sun.max", circle.adjusted(7, 7, -7, -7), StudioPalette::ink(),
                     1.8);
}

} // namespace quillmark
