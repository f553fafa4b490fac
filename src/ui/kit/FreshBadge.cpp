/*
 * Builds the accent "New" CardBadge, with a tooltip naming the latest pack run.
 */
#include "ui/kit/FreshBadge.h"

namespace quillmark {

FreshBadge::FreshBadge(QWidget* parent)
    : CardBadge(QStringLiteral("New"), StudioRole::accent, false, parent) {
    setToolTip(QStringLiteral("Made by the latest pack run"));
}

} // namespace quillmark
