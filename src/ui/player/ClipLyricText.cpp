/*
 * Builds the lyric text of a clip from the transcript lines near its range, falling back on the
 * clip's own lyric when none are found. It also cuts that text down to the first line for the
 * burn-in preview and lists the caption fonts for the menu, with no shared state.
 */
#include "ui/player/ClipLyricText.h"

#include "analysis/audio/LyricLines.h"
#include "platform/foundation/RawValues.h"
#include "social/CaptionLine.h"

namespace quillmark {

std::string clipLyricText(const std::vector<TranscriptSegment>& transcript, double start, double duration,
                          std::string_view lyric) {
    const std::vector<std::string> lines =
        lyricLines(transcript, start, start + duration, clipLyricToleranceSeconds);
    if (lines.empty())
        return cleanCaptionLine(lyric);
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

std::string lyricOverlayLine(bool includeLyrics, std::string_view text) {
    if (!includeLyrics)
        return {};
    // find returns npos when there is no line feed, and substr then keeps the whole text; for
    // "a\nb" only "a" is kept.
    return std::string(text.substr(0, text.find('\n')));
}

std::vector<CaptionFontEntry> captionFontMenu() {
    std::vector<CaptionFontEntry> entries;
    for (const CaptionFont font : allCases<CaptionFont>())
        entries.push_back({font, std::string(rawValue(font))});
    return entries;
}

} // namespace quillmark
