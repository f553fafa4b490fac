#pragma once

// The range a Shift-click picks in a review grid.

#include <optional>
#include <set>
#include <vector>

#include "platform/foundation/Uuid.h"

namespace quillmark {

// Every id from the anchor's position to the clicked one, both included and
// in either direction, taken from the grid's display order. Only the clicked
// id when there is no anchor or either id is not in the grid.
std::set<Uuid> gridRangeSelection(const std::optional<Uuid>& anchor, const Uuid& clicked,
                                  const std::vector<Uuid>& orderedIDs);

} // namespace quillmark
