#pragma once

// The rest of the preset popover's rules beside PackPresetRules.h: what each
// row shows, how a piece chip switches, and what assistive technology reads.

#include <string>
#include <string_view>

#include "model/PackConfig.h"
#include "ui/shell/PackPresetRules.h"

namespace quillmark {

inline constexpr const char* presetPopoverNote =
    "What Run pack builds. Pick a pack, change counts or turn pieces off, then Run pack.";

std::string_view presetDescription(PackPreset preset);

// "Pack, Everything, 30 heroes · …": the closed button as assistive technology reads it.
std::string presetButtonAccessibleName(const PackConfig& pack);

// What a row shows and edits: the pack itself in the current preset's row,
// that preset's defaults in every other row.
PackConfig rowPack(const PackConfig& pack, PackPreset rowPreset);

// The word under a count: "heroes", "stills", "clips".
std::string_view countLabel(const PackCountRow& row);

// "Everything heroes", "Press Kit 9:16": a row's stepper or chip as
// assistive technology names it.
std::string rowAccessibleName(PackPreset rowPreset, std::string_view label);

// A chip pressed while showing `shownOn`: the row's preset first when it is
// not the current one, then the row pack with the piece the other way round
// and its counts within their hard bounds.
CountAdjustment togglePiece(const PackConfig& pack, PackPreset rowPreset, PackIngredient piece, bool shownOn);

} // namespace quillmark
