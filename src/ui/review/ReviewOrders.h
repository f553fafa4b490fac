#pragma once

// The fixed orders the review grids, the inspectors' previous and next and
// the arrow keys walk: the Hero wall's order, time order, and the two
// stepping lists of the main window, worked out afresh on every use.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "platform/foundation/Uuid.h"
#include "stills/pictures/StillVersions.h"
#include "ui/review/ReviewSection.h"

namespace quillmark {

class AppState;

template <class Item> std::vector<Uuid> ids(const std::vector<Item>& items) {
    std::vector<Uuid> out;
    out.reserve(items.size());
    for (const Item& item : items)
        out.push_back(item.id);
    return out;
}

// Heroes first, then the higher clamped overall score (a score that is not a
// number counts as 0), then the earlier time; ties keep their incoming order.
void sortStillsForHeroTab(std::vector<CandidateFrame>& frames);

// Earlier time first (a time that is not a number goes last); ties keep
// their incoming order.
void sortByTime(std::vector<CandidateFrame>& frames);
void sortByTime(std::vector<MotionCandidate>& motions);

std::vector<std::string> clipFilePaths(const std::vector<MotionCandidate>& motions);
std::vector<std::string> versionPaths(const std::vector<StillPixels::Version>& versions);

// The stills the arrow keys and the still inspector step through: the
// selected project's stills the filters keep, in the Hero wall's order on the
// Hero tab and in the filtered order elsewhere; empty without a project.
std::vector<CandidateFrame> inspectableStills(const AppState& state, ReviewSection tab);
// The clips the clip inspector steps through: the filtered clips in time order.
std::vector<MotionCandidate> inspectableClips(const AppState& state);

// The ids just before and just after `id` in `ordered`; none at either end
// (no wrap-around), both none when `id` is not there.
struct Neighbours {
    std::optional<Uuid> previous;
    std::optional<Uuid> next;
    bool operator==(const Neighbours&) const = default;
};
Neighbours neighbourIDs(const Uuid& id, const std::vector<Uuid>& ordered);
template <class Item> Neighbours neighbourIDs(const Uuid& id, const std::vector<Item>& items) {
    return neighbourIDs(id, ids(items));
}

} // namespace quillmark
