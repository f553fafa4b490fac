#pragma once

// Which view each review tab puts on screen, for the selected project (or
// none) and whether it has a master, and the fixed texts of those views.

#include <string_view>

#include "ui/review/ReviewSection.h"

namespace quillmark {

enum class SectionHost {
    deskStage,
    stillsWall,
    clipsList,
    lyricsDesk,
    audioDesk,
    actionTimeline,
    batchWall,
    // The panel asking for a master or a song (Lyrics and Audio without a project).
    emptyState,
    // "Drop a master first." over the tab's pack panel.
    noMaster,
};

SectionHost sectionHost(ReviewSection section, bool hasProject, bool hasMaster);

// The symbol of the tab's empty-state or no-master panel.
std::string_view sectionHostSymbol(ReviewSection section);

inline constexpr std::string_view deskEmptyMessage =
    "Add a video master or a song (MP3/WAV/M4A), then Run pack.";
inline constexpr std::string_view batchCaption =
    "Each phone is one 9:16 of this master. The line under it is lyric "
    "style, typeface, and color grade — not the song title.";
inline constexpr std::string_view batchEmptyMessage =
    "No 9:16 verticals yet. Filter the chips above, then run this tab.";

} // namespace quillmark
