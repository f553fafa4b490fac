/*
 * Works out the stills wall's columns, which rows to build or release around the scroll view, how
 * many stills the filters hide, and each tab's description and noun. The build band sits inside
 * the keep reach, so a row built near the view is not released again until it has scrolled well
 * past the band.
 */
#include "ui/review/StillsWallRules.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

// The padding comes off both sides first: a 1000-wide wall leaves 952 for columns 220 to 320 wide,
// 16 apart.
GridColumns stillsWallColumns(double wallWidth) {
    return adaptiveColumns(wallWidth - 2 * stillsWallPadding, 220, 320, stillsWallSpacing);
}

bool rowInBuildBand(int rowTop, int rowHeight, int viewTop, int viewHeight) {
    // With viewTop 1000 and viewHeight 600 the band is 700 to 1900, so a row at 1850 with height
    // 300 is built. Integer division rounds an odd height down.
    const int top = viewTop - viewHeight / 2;
    const int bottom = viewTop + viewHeight + viewHeight / 2;
    return rowTop < bottom && rowTop + rowHeight > top;
}

bool rowBeyondKeepReach(int rowTop, int rowHeight, int viewTop, int viewHeight) {
    // With viewTop 1000 and viewHeight 600 a row is released only if its bottom is above -200 or
    // its top is below 2800.
    return rowTop + rowHeight < viewTop - 2 * viewHeight || rowTop > viewTop + 3 * viewHeight;
}

std::size_t hiddenStillCount(std::size_t projectStills, std::size_t visibleStills) {
    // The guard keeps the unsigned subtraction from wrapping when more stills are visible than the
    // project counts.
    return projectStills > visibleStills ? projectStills - visibleStills : 0;
}

std::string_view stillsWallDescription(bool heroTab) {
    return heroTab
               ? "Every scored still \u2014 stars mark the hero picks. Below-quality frames stay on the wall."
               : "Every scored still from this master. Below-quality frames stay on the wall.";
}

std::string_view stillsWallNoun(bool heroTab) {
    return heroTab ? "hero stills" : "stills";
}

} // namespace quillmark
