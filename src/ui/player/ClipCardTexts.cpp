/*
 * Formatting and limit helpers for a clip card and the clip inspector; each takes plain values or
 * a possibly null project and returns text, a label or a clamped length.
 */
#include "ui/player/ClipCardTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "ui/player/ClipLyricText.h"

namespace quillmark {

std::string clipScoreText(double score) {
    // Truncation comes before the range check: 0.876 gives 87.6, then 87; -0.019 gives -1.9, then
    // -1.
    const double scaled = std::trunc(score * 100);
    // 2^63 is exact as a double; anything at or beyond it (or below its
    // negative) has no whole-number form.
    constexpr double limit = 9223372036854775808.0;
    // The cast happens only inside the int64 range, because converting an out-of-range double is
    // undefined; NaN and infinities fail isfinite and read 0.
    const std::int64_t whole =
        std::isfinite(scaled) && scaled < limit && scaled >= -limit ? static_cast<std::int64_t>(scaled) : 0;
    return fmt::format("Score {}", whole);
}

std::string clipDurationText(double seconds, const QLocale& locale) {
    // A non-finite length shows as "0.0s".
    return locale.toString(std::isfinite(seconds) ? seconds : 0.0, 'f', 1).toStdString() + "s";
}

double maxClipDuration(const QuillmarkProject* project) {
    return project != nullptr && project->preset == PackPreset::wedding ? 15.0 : 8.0;
}

double steppedClipDuration(double current, int direction, double maxDuration) {
    // A non-finite length restarts from the 0.5 s minimum. For example, 7.9 stepped up with a
    // maximum of 8 gives 8.15, clamped to 8. 0.6 stepped down gives 0.35, clamped to 0.5.
    const double base = std::isfinite(current) ? current : clipMinimumDuration;
    return std::clamp(base + direction * clipDurationStep, clipMinimumDuration, maxDuration);
}

std::string clipKeepAccessibleName(bool isSelected) {
    return isSelected ? "Keep motion candidate" : "Reject motion candidate";
}

std::vector<std::string> clipPersonNames(const QuillmarkProject* project,
                                         const std::vector<Uuid>& personIDs) {
    std::vector<std::string> names;
    if (project == nullptr)
        return names;
    // IDs the project has no name for are skipped, so the result can be shorter than personIDs.
    for (const Uuid& id : personIDs)
        if (std::optional<std::string> name = project->personName(id))
            names.push_back(std::move(*name));
    return names;
}

std::string clipInspectorCaption(const std::vector<TranscriptSegment>& transcript,
                                 const MotionCandidate& motion) {
    std::string text = clipLyricText(transcript, motion.start, motion.duration, motion.lyric);
    // When the clip's span yields no lyric text, the motion's reason is shown instead.
    return text.empty() ? motion.reason : text;
}

std::string firstTextLine(const std::string& text) {
    // Without a line feed, find returns npos and substr takes the whole text.
    return text.substr(0, text.find('\n'));
}

ClipKeepLabel clipInspectorKeepLabel(bool isSelected) {
    return isSelected ? ClipKeepLabel{"Keep clip", "checkmark.circle.fill"}
                      : ClipKeepLabel{"Reject clip", "circle"};
}

std::string clipStepHelpText(const std::string& symbol) {
    // Any symbol containing "left" is the previous step; every other symbol is treated as next.
    return symbol.find("left") != std::string::npos ? "Previous clip · ←" : "Next clip · →";
}

} // namespace quillmark
