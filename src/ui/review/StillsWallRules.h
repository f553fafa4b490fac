#pragma once

// The geometry and lists of the stills wall: its columns, the band of rows
// built around the view and the reach past which built cards are released,
// the stills each tab shows, and how many the filters hide.

#include <cstddef>
#include <string_view>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/QuillmarkProject.h"
#include "social/SocialViewRules.h"

namespace quillmark {

inline constexpr double stillsWallPadding = 24;
inline constexpr double stillsWallSpacing = 16;

// Columns 220 to 320 wide, 16 apart, inside the wall's padding.
GridColumns stillsWallColumns(double wallWidth);

// Rows whose span meets [viewTop - viewHeight / 2, viewTop + 1.5 viewHeight]
// are built ahead of the scroll.
bool rowInBuildBand(int rowTop, int rowHeight, int viewTop, int viewHeight);
// Rows entirely more than two view heights away are released.
bool rowBeyondKeepReach(int rowTop, int rowHeight, int viewTop, int viewHeight);

// The project's stills the filters leave out: all minus the visible ones.
std::size_t hiddenStillCount(std::size_t projectStills, std::size_t visibleStills);

} // namespace quillmark

namespace quillmark {

// The tab's description under the status strip, and the noun of its empty
// text ("hero stills" or "stills").
std::string_view stillsWallDescription(bool heroTab);
std::string_view stillsWallNoun(bool heroTab);

} // namespace quillmark
