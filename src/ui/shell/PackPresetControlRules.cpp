/*
 * Text and edit rules for the pack preset control: preset descriptions, accessible names, and the
 * pack that a row edit produces.
 */
#include "ui/shell/PackPresetControlRules.h"

#include <algorithm>

#include <fmt/format.h>

namespace quillmark {

std::string_view presetDescription(PackPreset preset) {
    switch (preset) {
    case PackPreset::full:
        return "Builds the whole pack: heroes, stills, clips, 9:16, stems, lyrics, proofs, print.";
    case PackPreset::press:
        return "Covers and press stills, a few loops";
    case PackPreset::social:
        return "Stills plus a wall of captioned 9:16 cuts";
    case PackPreset::wedding:
        return "Couple gallery, longer clips, proofs, and Stories";
    }
    // Each of the four presets returns above, so this empty view is reached only for a value
    // outside the enum.
    return {};
}

std::string presetButtonAccessibleName(const PackConfig& pack) {
    return fmt::format("Pack, {}, {}", presetShortName(pack.preset), pack.summary());
}

PackConfig rowPack(const PackConfig& pack, PackPreset rowPreset) {
    // Editing a row other than the pack's preset starts from that preset's own default pack, not
    // from the current one.
    return rowPreset == pack.preset ? pack : PackConfig(rowPreset);
}

std::string_view countLabel(const PackCountRow& row) {
    // The row is identified by comparing its count with heroRow's and then stillRow's; any other
    // row is clips.
    if (row.count == heroRow.count)
        return "heroes";
    if (row.count == stillRow.count)
        return "stills";
    return "clips";
}

std::string rowAccessibleName(PackPreset rowPreset, std::string_view label) {
    return fmt::format("{} {}", presetShortName(rowPreset), label);
}

CountAdjustment togglePiece(const PackConfig& pack, PackPreset rowPreset, PackIngredient piece,
                            bool shownOn) {
    PackConfig changed = rowPack(pack, rowPreset);
    // A chip shown on is switched off, and a chip shown off is switched on.
    changed.setIncludes(piece, !shownOn);
    changed.preset = rowPreset;
    // After the switch each count is clamped to 0 through its maximum; for example a heroCount of
    // -1 becomes 0.
    changed.heroCount = std::clamp(changed.heroCount, 0, maxHeroCount);
    changed.socialCount = std::clamp(changed.socialCount, 0, maxSocialCount);
    changed.motionCount = std::clamp(changed.motionCount, 0, maxMotionCount);
    const bool current = rowPreset == pack.preset;
    // An edit to the current preset's row selects nothing. An edit to another row also selects
    // that row's preset, which report sends before the change.
    return {current ? std::nullopt : std::optional<PackPreset>(rowPreset), changed};
}

} // namespace quillmark
