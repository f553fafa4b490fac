/*
 * The primary action button: an accent capsule with onAccent text when enabled, and a track
 * capsule with muted text when disabled. An optional leading symbol can sit before the title. The
 * symbol and title are centred together as one label.
 */
#include "ui/kit/StudioPrimaryButton.h"

#include <QEvent>
#include <QPainter>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSymbols.h"

namespace quillmark {

StudioPrimaryButton::StudioPrimaryButton(const QString& title, const QString& systemImage, bool enabled,
                                         std::function<void()> action, QWidget* parent)
    : StudioPlainButton(title, parent), systemImage_(systemImage) {
    setFont(studioFont(12, QFont::DemiBold, 0.15));
    setPadding(QMargins(14, 8, 14, 8));
    // The state is set before `applyColours` so that the first colours match it.
    setEnabled(enabled);
    applyColours();
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void StudioPrimaryButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    StudioPlainButton::changeEvent(event);
}

namespace {
constexpr int symbolSide = 12;
constexpr int symbolGap = 7;
} // namespace

QSize StudioPrimaryButton::sizeHint() const {
    QSize size = StudioPlainButton::sizeHint();
    // Room for the symbol is added only when the symbol table knows the name; an unknown or empty
    // name leaves a text-only size.
    if (hasStudioSymbol(systemImage_.toStdString()))
        size.rwidth() += symbolSide + symbolGap;
    return size;
}

void StudioPrimaryButton::paintLabel(QPainter& painter) {
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    // The fill is chosen here from `isEnabled()`, so this override ignores the capsule colours
    // stored in the base.
    painter.setBrush(isEnabled() ? StudioPalette::accent() : StudioPalette::track());
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);

    const QFontMetrics metrics(font());
    const bool symbol = hasStudioSymbol(systemImage_.toStdString());
    const int labelWidth = metrics.horizontalAdvance(text()) + (symbol ? symbolSide + symbolGap : 0);
    // Example: a title 60 wide plus a symbol gives 79; in a 120-wide button, left = 20, so the
    // symbol spans 20 to 32 and the title starts at 39.
    int left = (width() - labelWidth) / 2;
    if (symbol) {
        const QRectF box(left, (height() - symbolSide) / 2.0, symbolSide, symbolSide);
        drawStudioSymbol(painter, systemImage_.toStdString(), box, textColor(), 2.0);
        left += symbolSide + symbolGap;
    }
    painter.setPen(textColor());
    painter.setFont(font());
    // The rectangle runs from `left` to the right edge and is left-aligned, so the title follows
    // straight after the symbol.
    painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

void StudioPrimaryButton::applyColours() {
    const bool enabled = isEnabled();
    const QColor fill = enabled ? StudioPalette::accent() : StudioPalette::track();
    const QColor text = enabled ? StudioPalette::onAccent() : StudioPalette::muted();
    setTextColor(text);
    setCapsule(fill, std::nullopt);
}

} // namespace quillmark
