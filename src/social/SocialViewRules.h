#pragma once

// The rules the 9:16 views follow, kept apart from the widgets: the recipe
// chips' list rule, the wall's duplicate count and grid columns, the phone
// preview's framing zoom and look tint, and the section chips.

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/QuillmarkProject.h"
#include "model/SongSection.h"
#include "model/social/SocialFraming.h"
#include "model/social/SocialLook.h"
#include "model/social/SocialVersion.h"

namespace quillmark {

// A recipe chip clicked: an option not in the list is appended (the list
// keeps the order options were switched on); one in the list is removed
// unless it is the last one left, which cannot be switched off.
template <class T> void toggleChip(std::vector<T>& list, const T& option) {
    const auto found = std::find(list.begin(), list.end(), option);
    if (found == list.end())
        list.push_back(option);
    else if (list.size() > 1)
        list.erase(found);
}

// How many versions share each recipe key.
std::map<std::string, int> recipeCounts(const std::vector<SocialVersion>& versions);

// Columns of an adaptive grid: as many as fit at `minimum` wide with
// `spacing` between them (at least one), each sharing the width but never
// wider than `maximum`.
struct GridColumns {
    int count = 1;
    double width = 0;

    bool operator==(const GridColumns&) const = default;
};
GridColumns adaptiveColumns(double available, double minimum, double maximum, double spacing);

// The wall of phone cards: columns 168 to 220 wide, 18 apart, 22 between
// rows, inside 24 of padding on every side.
inline constexpr double wallColumnMinimum = 168;
inline constexpr double wallColumnMaximum = 220;
inline constexpr double wallColumnSpacing = 18;
inline constexpr double wallRowSpacing = 22;
inline constexpr double wallPadding = 24;
GridColumns wallColumns(double wallWidth);

// The zoom of the phone preview's picture that stands in for the framing.
double framingScale(SocialFraming framing);

// The sRGB colour the preview's picture is multiplied by for a look.
struct LookTint {
    double red = 1;
    double green = 1;
    double blue = 1;

    bool operator==(const LookTint&) const = default;
};
LookTint lookTint(SocialLook look);

// The stretch of the master a phone's live picture loops: from the first
// cut's source time (the range start without cuts), the version's length
// but at most 8 seconds. It does not follow the cut list.
struct LiveStretch {
    double start = 0;
    double duration = 0;

    bool operator==(const LiveStretch&) const = default;
};
inline constexpr double liveStretchMaximumSeconds = 8;
LiveStretch liveStretch(const SocialVersion& version);

// The versions the wall shows: those that are fresh when `freshOnly` is set
// and match `query` (the project's version search over their texts and
// `frames`), fresh ones first, then by increasing range start; ties keep
// their order.
std::vector<SocialVersion> filterSocialVersions(const std::vector<SocialVersion>& versions,
                                                std::string_view query, bool freshOnly,
                                                const std::vector<CandidateFrame>& frames);

// The section that holds a social range set by hand rather than by a chip.
inline constexpr std::string_view customSectionName = "Custom";

// The sections that get a chip above the stage: the project's own, without
// the hand-set "Custom" range; the preset's default list when none is left.
std::vector<SongSection> pickerSections(const QuillmarkProject& project);

// Whether a section's chip is highlighted: "All" while no social range is
// set; another section when the range lies within 0.35 s of it in both start
// and length.
bool isActive(const SongSection& section, const QuillmarkProject& project);

} // namespace quillmark
