/*
 * Builds a preset chip: an 11-point medium title, 8 by 4 padding, and a capsule with a card fill
 * and a rule outline. The colours are reapplied on palette changes, and a click runs the given
 * action.
 */
#include "ui/kit/StudioChipButton.h"

#include <QEvent>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {

StudioChipButton::StudioChipButton(const QString& title, std::function<void()> action, QWidget* parent)
    : StudioPlainButton(title, parent) {
    setFont(studioFont(11, QFont::Medium));
    setPadding(QMargins(8, 4, 8, 4));
    applyColours();
    // The action is moved into the lambda. An empty std::function is skipped, so a button without
    // an action clicks harmlessly.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void StudioChipButton::changeEvent(QEvent* event) {
    // The colours are stored in the button when applied, so they must be fetched again whenever
    // the appearance changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    StudioPlainButton::changeEvent(event);
}

void StudioChipButton::applyColours() {
    setTextColor(StudioPalette::ink());
    setCapsule(StudioPalette::card(), StudioPalette::rule());
}

} // namespace quillmark
