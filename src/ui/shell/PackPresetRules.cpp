/*
 * Computes the control's button label and what one stepper press reports.
 */
#include "ui/shell/PackPresetRules.h"

#include <algorithm>

namespace quillmark {

std::string_view presetShortName(PackPreset preset) {
    if (preset == PackPreset::full)
        return "Everything";
    return title(preset);
}

SelectLabelText presetButtonLabel(const PackConfig& pack) {
    return {"Pack", std::string(presetShortName(pack.preset))};
}

CountAdjustment adjustCount(const PackConfig& pack, PackPreset rowPreset, const PackCountRow& row,
                            int direction) {
    // A row of another preset starts from PackConfig(rowPreset) and asks for that preset to be
    // selected. Example: stills at 238 plus a step of 5 gives 243, which the row clamps to 240;
    // every count is then held between 0 and its max.
    const bool samePreset = rowPreset == pack.preset;
    PackConfig base = samePreset ? pack : PackConfig(rowPreset);
    const int moved = base.*row.count + (direction < 0 ? -row.step : row.step);
    base.*row.count = std::min(std::max(moved, row.lower), row.upper);

    PackConfig reported = base;
    reported.preset = rowPreset;
    reported.heroCount = std::clamp(base.heroCount, 0, maxHeroCount);
    reported.socialCount = std::clamp(base.socialCount, 0, maxSocialCount);
    reported.motionCount = std::clamp(base.motionCount, 0, maxMotionCount);
    return {samePreset ? std::nullopt : std::optional<PackPreset>(rowPreset), reported};
}

} // namespace quillmark
