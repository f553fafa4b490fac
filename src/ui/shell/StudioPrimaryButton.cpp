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
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void StudioPrimaryButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        applyColours();
    StudioPlainButton::changeEvent(event);
}

void StudioPrimaryButton::applyColours() {
    QColor fill = StudioPalette::gold();
    QColor text = QColor::fromRgbF(0.118, 0.108, 0.092); // dark ink reads on gold in both appearances
    if (!isEnabled()) {
        fill.setAlphaF(0.45);
        text.setAlphaF(0.6);
    }
    setTextColor(text);
    setCapsule(fill, std::nullopt);
}

} // namespace quillmark
