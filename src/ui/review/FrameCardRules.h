#pragma once

// What a still card shows, apart from its widgets: which version it opens
// on and how the arrows step, the version badge, the caption, the label read
// to assistive technology, the names of its people and its border.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/CandidateFrame.h"
#include "model/QuillmarkProject.h"
#include "stills/pictures/StillVersions.h"

namespace quillmark {

// The paths of the versions in list order, joined by line feeds.
std::string versionSignature(const std::vector<StillPixels::Version>& versions);

// The version choice a card keeps: the index last chosen with the arrows and
// the signature of the list it was chosen from.
struct VersionChoice {
    std::size_t index = 0;
    std::string pinnedSignature;

    bool operator==(const VersionChoice&) const = default;
};

// The index shown: the chosen one (clamped) while the list is the one it was
// chosen from, else the default (the creative version first for a still
// with a rescued file on disk). None for an empty list.
std::optional<std::size_t> shownVersionIndex(const std::vector<StillPixels::Version>& versions,
                                             const VersionChoice& choice, bool preferCreative);

// The choice after an arrow: one step from the shown version, wrapping at
// both ends, pinned to this list; unchanged for fewer than two versions.
VersionChoice stepVersion(const std::vector<StillPixels::Version>& versions, const VersionChoice& choice,
                          bool preferCreative, int step);

// The badge over the picture and its part of the card's label.
struct VersionLabel {
    std::optional<std::string> badge;
    std::string spoken; // "Original, ", "Creative upscale, ", "<title>, " or empty
    bool operator==(const VersionLabel&) const = default;
};
VersionLabel versionLabel(const std::vector<StillPixels::Version>& versions,
                          std::optional<std::size_t> shown);

// The cleaned lyric; else the expression (with " · " and the warning when
// there is one); else the reason the still scored as it did.
std::string frameCaption(const CandidateFrame& still);

// "Frame at <timecode>, score <n>, [Below quality, ][version part]<caption>".
std::string frameAccessibilityText(const CandidateFrame& still, const VersionLabel& version);

// The names of the project's people on the still, in the still's order;
// ids without a named person are skipped.
std::vector<std::string> stillPeopleNames(const CandidateFrame& still, const QuillmarkProject* project);

// The card's fill and outline: the grid selection outranks the focus.
enum class CardLook { plain, focused, gridSelected };
CardLook cardLook(bool isFocused, bool isGridSelected);

} // namespace quillmark
