/*
 * A CardBadge reading "Below quality" in the muted role, outlined.
 */
#include "ui/kit/BelowQualityBadge.h"

namespace quillmark {

BelowQualityBadge::BelowQualityBadge(QWidget* parent)
    : CardBadge(QStringLiteral("Below quality"), StudioRole::muted, true, parent) {}

} // namespace quillmark
