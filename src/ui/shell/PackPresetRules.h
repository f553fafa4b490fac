#pragma once

// The rules behind the toolbar's pack preset control: the label of its
// button and the count steppers of its hero, still and clip rows.

#include <optional>
#include <string>
#include <string_view>

#include "model/PackConfig.h"

namespace quillmark {

// The caption over a value that a toolbar select button shows.
struct SelectLabelText {
    std::string eyebrow;
    std::string value;
    bool operator==(const SelectLabelText&) const = default;
};

// The short name of a preset on the control: "Everything" for the full pack,
// the preset's own title for the others.
std::string_view presetShortName(PackPreset preset);

// "Pack" over the short name of the pack's preset.
SelectLabelText presetButtonLabel(const PackConfig& pack);

// One counted row of the control.
struct PackCountRow {
    int PackConfig::*count;
    int lower;
    int upper;
    int step;
};

inline constexpr PackCountRow heroRow{&PackConfig::heroCount, 0, 80, 1};
inline constexpr PackCountRow stillRow{&PackConfig::socialCount, 0, 240, 5};
inline constexpr PackCountRow clipRow{&PackConfig::motionCount, 0, 40, 1};

// The most any reported count may be.
inline constexpr int maxHeroCount = 80;
inline constexpr int maxSocialCount = 240;
inline constexpr int maxMotionCount = 40;

// What one press of a row's minus (direction -1) or plus (+1) reports: the
// preset to select first when the row belongs to another preset than the
// pack's, then the configuration to store. A row of another preset starts
// from that preset's defaults, not the current counts. The configuration is
// reported even when the count sits at a bound, with every count clamped to
// its hard bound.
struct CountAdjustment {
    std::optional<PackPreset> select;
    PackConfig change;
};

CountAdjustment adjustCount(const PackConfig& pack, PackPreset rowPreset, const PackCountRow& row,
                            int direction);

} // namespace quillmark
