/*
 * Turns a Shift-click into a set of ids by finding both ends in the grid's display order.
 */
#include "app/actions/GridRangeSelection.h"

#include <algorithm>

namespace quillmark {

std::set<Uuid> gridRangeSelection(const std::optional<Uuid>& anchor, const Uuid& clicked,
                                  const std::vector<Uuid>& orderedIDs) {
    if (!anchor)
        return {clicked};
    const auto from = std::find(orderedIDs.begin(), orderedIDs.end(), *anchor);
    const auto to = std::find(orderedIDs.begin(), orderedIDs.end(), clicked);
    if (from == orderedIDs.end() || to == orderedIDs.end())
        return {clicked};
    // Comparing the iterators puts the earlier position first, so with order A B C D, anchor D and
    // clicked B the set is B, C, D.
    const auto [first, last] = std::minmax(from, to);
    return {first, std::next(last)};
}

} // namespace quillmark
