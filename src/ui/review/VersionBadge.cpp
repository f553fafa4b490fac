/*
 * Sizes and paints a card's version badge by passing its title to the shared card-badge helpers,
 * in ink.
 */
#include "ui/review/VersionBadge.h"

#include <QString>

#include "ui/kit/CardBadge.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {

QSize VersionBadge::size() const {
    return cardBadgeSize(QString::fromStdString(title));
}

void VersionBadge::paint(QPainter& painter, const QRectF& box) const {
    paintCardBadge(painter, box, QString::fromStdString(title), StudioPalette::ink(), true);
}

} // namespace quillmark
