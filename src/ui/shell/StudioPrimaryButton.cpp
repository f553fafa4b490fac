/*
 * Sets up a primary button on the plain button base: a 12-point demibold title, 14 by 8 padding,
 * an optional theme icon and a click action. Its capsule and text colours depend on whether it is
 * enabled, and are reapplied when that or the palette changes.
 */
#include "ui/shell/StudioPrimaryButton.h"

#include <QEvent>
#include <QIcon>

#include "ui/shell/StudioFont.h"
#include "ui/shell/StudioPalette.h"

namespace quillmark {

StudioPrimaryButton::StudioPrimaryButton(const QString& title, const QString& systemImage, bool enabled,
                                         std::function<void()> action, QWidget* parent)
    : StudioPlainButton(title, parent) {
    setFont(studioFont(12, QFont::DemiBold));
    setPadding(QMargins(14, 8, 14, 8));
    // Symbols are named as the desktop's icon theme names them; a missing one draws nothing.
    if (!systemImage.isEmpty())
        setIcon(QIcon::fromTheme(systemImage));
    setEnabled(enabled);
    applyColours();
    // An empty action makes the click do nothing.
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

void StudioPrimaryButton::applyColours() {
    const bool enabled = isEnabled();
    const QColor fill = enabled ? StudioPalette::accent() : StudioPalette::track();
    const QColor text = enabled ? StudioPalette::onAccent() : StudioPalette::muted();
    setTextColor(text);
    // No outline is passed, so the capsule is fill only.
    setCapsule(fill, std::nullopt);
}

} // namespace quillmark
