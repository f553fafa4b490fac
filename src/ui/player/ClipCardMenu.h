#pragma once

// The clip card's own context-menu entries, after the export items: the
// lyric switch, a keyword, and the reveals that have something to show.
// Pure.

#include <optional>
#include <string>
#include <vector>

#include "model/MotionCandidate.h"

namespace quillmark {

enum class ClipCardMenuAction { toggleLyrics, addKeyword, revealClip, revealPoster, revealMaster };

struct ClipCardMenuEntry {
    ClipCardMenuAction action;
    std::string title;
    bool dividerBefore = false;
    bool operator==(const ClipCardMenuEntry&) const = default;
};

std::vector<ClipCardMenuEntry> clipCardMenu(const MotionCandidate& motion,
                                            const std::optional<std::string>& posterPath);

} // namespace quillmark
