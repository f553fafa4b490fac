#pragma once

// The lyric text of a clip, as the clip card, the clip inspector and the
// lyric overlay show it, and the caption fonts the lyric can be burned in
// with. Pure.

#include <string>
#include <string_view>
#include <vector>

#include "model/CaptionFont.h"
#include "model/Transcript.h"

namespace quillmark {

// Transcript lines within this many seconds of a clip still belong to it.
inline constexpr double clipLyricToleranceSeconds = 0.4;

// The cleaned transcript lines overlapping the clip's range widened by the
// tolerance, joined by line feeds; else the clip's own lyric, cleaned
// (empty when nothing is left).
std::string clipLyricText(const std::vector<TranscriptSegment>& transcript, double start, double duration,
                          std::string_view lyric);

// What the burn-in preview shows: the first line of `text`, only while the
// clip writes its lyric version; empty for no overlay.
std::string lyricOverlayLine(bool includeLyrics, std::string_view text);

// The font menu's entries, in menu order, with their titles.
struct CaptionFontEntry {
    CaptionFont font;
    std::string title;
    bool operator==(const CaptionFontEntry&) const = default;
};
std::vector<CaptionFontEntry> captionFontMenu();

} // namespace quillmark
