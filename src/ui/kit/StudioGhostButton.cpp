/*
 * The secondary button: a 12-point medium title in an outline capsule with no fill. The title
 * colour depends on the muted flag and on the enabled state, and it is recomputed whenever either
 * one or the palette changes.
 */
#include "ui/kit/StudioGhostButton.h"

#include <QEvent>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {

StudioGhostButton::StudioGhostButton(const QString& title, std::function<void()> action, QWidget* parent)
    : StudioPlainButton(title, parent) {
    setFont(studioFont(12, QFont::Medium, 0.15));
    setPadding(QMargins(12, 8, 12, 8));
    applyColours();
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void StudioGhostButton::changeEvent(QEvent* event) {
    // EnabledChange is included because the title's alpha depends on `isEnabled()`.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    StudioPlainButton::changeEvent(event);
}

void StudioGhostButton::setMutedTitle(bool muted) {
    mutedTitle_ = muted;
    applyColours();
}

void StudioGhostButton::applyColours() {
    QColor text = mutedTitle_ ? StudioPalette::muted() : StudioPalette::ink();
    // Being disabled dims only the title, to 45% alpha; the outline stays at full strength.
    if (!isEnabled())
        text.setAlphaF(0.45);
    setTextColor(text);
    setCapsule(std::nullopt, StudioPalette::outline());
}

} // namespace quillmark
