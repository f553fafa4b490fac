#pragma once

// The rules of multi-selection in a review grid, apart from any widget: where
// the cards are, what a rubber band catches, what a click on a card means
// under the modifier keys, and where the anchor goes after a band.

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "platform/foundation/Uuid.h"

namespace quillmark {

// The rectangles of the cards laid out now, in the grid's coordinates.
struct MarqueeFrameIndex {
    std::map<Uuid, QRectF> frames;

    bool containsCard(const QPointF& point) const;
    // Touching counts: a band one point thin still catches what it crosses.
    std::set<Uuid> idsIntersecting(const QRectF& band) const;
    // The laid-out ids from top to bottom, each row left to right.
    std::vector<Uuid> displayOrder() const;
};

// A press becomes a drag only this far from where it began, so ordinary
// clicks never start a band.
inline constexpr double marqueeMinimumDistance = 6.0;
bool startsMarquee(const QPointF& start, const QPointF& current);

// The band between the press and the pointer, either direction.
QRectF marqueeRect(const QPointF& start, const QPointF& current);
// A band 2 pt thin or less is not drawn, though it selects all the same.
bool drawsMarquee(const QRectF& band);

// The selection while a band is drawn: the cards it touches, added to the
// selection from before the drag while Ctrl is held.
std::set<Uuid> marqueeSelection(const std::set<Uuid>& dragBase, const std::set<Uuid>& hits, bool ctrlHeld);

// After a band: the first selected card in display order (the laid-out ones
// first, then any other member); none keeps the old anchor.
std::optional<Uuid> anchorAfterMarquee(const std::set<Uuid>& selected, const std::vector<Uuid>& displayOrder,
                                       const std::optional<Uuid>& previous);

enum class CardClick { toggle, range, primary };
// Ctrl wins over Shift, so Ctrl+Shift toggles.
CardClick cardClick(bool ctrlHeld, bool shiftHeld);

} // namespace quillmark
