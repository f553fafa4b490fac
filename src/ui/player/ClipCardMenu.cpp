/*
 * Builds the clip card's entries in a fixed order: the lyric toggle, keyword, then whichever
 * reveals apply, with Reveal Master always last.
 */
#include "ui/player/ClipCardMenu.h"

namespace quillmark {

std::vector<ClipCardMenuEntry> clipCardMenu(const MotionCandidate& motion,
                                            const std::optional<std::string>& posterPath) {
    std::vector<ClipCardMenuEntry> entries;
    // The lyric toggle opens the list with a divider, separating it from the export items above
    // it.
    entries.push_back(
        {ClipCardMenuAction::toggleLyrics, motion.includeLyrics ? "Remove lyrics" : "Add lyrics", true});
    entries.push_back({ClipCardMenuAction::addKeyword, "Add keyword…"});
    // Only the first reveal gets a divider; the flag is cleared after each added reveal, so Reveal
    // Master has one only when there is neither a clip file nor a poster.
    bool divider = true;
    if (!motion.filePath.empty()) {
        entries.push_back({ClipCardMenuAction::revealClip, "Reveal Clip", divider});
        divider = false;
    }
    if (posterPath) {
        entries.push_back({ClipCardMenuAction::revealPoster, "Reveal Poster", divider});
        divider = false;
    }
    entries.push_back({ClipCardMenuAction::revealMaster, "Reveal Master", divider});
    return entries;
}

} // namespace quillmark
