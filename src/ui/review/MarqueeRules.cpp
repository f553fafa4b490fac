/*
 * Holds the selection rules with no widgets involved: hit tests and reading order over the map of
 * card frames, the drag threshold and band geometry, the selection a band yields with or without
 * Ctrl, the anchor after a band, and the kind of click chosen by the modifier keys. Each function
 * reads only its arguments and returns a value, so the canvas can call them in any order.
 */
#include "ui/review/MarqueeRules.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

bool MarqueeFrameIndex::containsCard(const QPointF& point) const {
    return std::any_of(frames.begin(), frames.end(),
                       [&](const auto& entry) { return entry.second.contains(point); });
}

std::set<Uuid> MarqueeFrameIndex::idsIntersecting(const QRectF& band) const {
    std::set<Uuid> hits;
    // The edges are compared inclusively. A band of zero width at x = 5 over a frame spanning 0 to
    // 10 is not apart, so the card is hit, and a band that only shares an edge with a frame hits
    // it too.
    for (const auto& [id, frame] : frames) {
        // QRectF::intersects misses a band of zero width; compare the edges.
        const bool apart = band.right() < frame.left() || band.left() > frame.right() ||
                           band.bottom() < frame.top() || band.top() > frame.bottom();
        if (!apart)
            hits.insert(id);
    }
    return hits;
}

std::vector<Uuid> MarqueeFrameIndex::displayOrder() const {
    std::vector<std::pair<QRectF, Uuid>> laid;
    for (const auto& [id, frame] : frames)
        laid.emplace_back(frame, id);
    // Rows are recognised only by an exactly equal top. A card sitting 0.5 higher sorts before its
    // whole row, whatever its left edge.
    std::sort(laid.begin(), laid.end(), [](const auto& a, const auto& b) {
        if (a.first.top() != b.first.top())
            return a.first.top() < b.first.top();
        return a.first.left() < b.first.left();
    });
    std::vector<Uuid> order;
    for (const auto& entry : laid)
        order.push_back(entry.second);
    return order;
}

bool startsMarquee(const QPointF& start, const QPointF& current) {
    // This is the straight-line distance. A move of (4, 4) is about 5.66, below 6, so it stays a
    // click; a move of (5, 4) is about 6.40 and starts a band.
    return std::hypot(current.x() - start.x(), current.y() - start.y()) >= marqueeMinimumDistance;
}

QRectF marqueeRect(const QPointF& start, const QPointF& current) {
    return {QPointF(std::min(start.x(), current.x()), std::min(start.y(), current.y())),
            QPointF(std::max(start.x(), current.x()), std::max(start.y(), current.y()))};
}

bool drawsMarquee(const QRectF& band) {
    return band.width() > 2 && band.height() > 2;
}

std::set<Uuid> marqueeSelection(const std::set<Uuid>& dragBase, const std::set<Uuid>& hits, bool ctrlHeld) {
    if (!ctrlHeld)
        return hits;
    std::set<Uuid> joined = dragBase;
    joined.insert(hits.begin(), hits.end());
    return joined;
}

std::optional<Uuid> anchorAfterMarquee(const std::set<Uuid>& selected, const std::vector<Uuid>& displayOrder,
                                       const std::optional<Uuid>& previous) {
    // An empty selection passes the previous anchor through unchanged, and that anchor may itself
    // be none.
    if (selected.empty())
        return previous;
    for (const Uuid& id : displayOrder)
        if (selected.contains(id))
            return id;
    // This is reached only when no selected id is laid out. The set's smallest id is used.
    return *selected.begin();
}

CardClick cardClick(bool ctrlHeld, bool shiftHeld) {
    if (ctrlHeld)
        return CardClick::toggle;
    if (shiftHeld)
        return CardClick::range;
    return CardClick::primary;
}

} // namespace quillmark
