#pragma once

// The texts and limits a clip card and the clip inspector show for a clip:
// its score, length, keep state, caption and the length its stepper allows.
// Pure.

#include <optional>
#include <string>
#include <vector>

#include <QLocale>

#include "model/MotionCandidate.h"
#include "model/QuillmarkProject.h"
#include "model/Transcript.h"

namespace quillmark {

// The length steps of a clip card's stepper, in seconds.
inline constexpr double clipDurationStep = 0.25;
inline constexpr double clipMinimumDuration = 0.5;

// "Score 87" for 0.876: the score times 100 cut toward zero. A score that is
// not a number, or beyond a whole number's range, reads 0.
std::string clipScoreText(double score);

// "4.0s": one fraction digit in the given locale, then "s".
std::string clipDurationText(double seconds, const QLocale& locale = QLocale());

// The longest clip a project allows: 15 s under the wedding preset, else 8 s
// (also without a project).
double maxClipDuration(const QuillmarkProject* project);

// One step of the length stepper down (-1) or up (+1) from `current`, held
// to 0.5 s ... `maxDuration`.
double steppedClipDuration(double current, int direction, double maxDuration);

// The keep button's accessibility label.
std::string clipKeepAccessibleName(bool isSelected);

// The names of the clip's people that the project has named, in order.
std::vector<std::string> clipPersonNames(const QuillmarkProject* project, const std::vector<Uuid>& personIDs);

// The inspector's caption: the clip's lyric text, else its reason.
std::string clipInspectorCaption(const std::vector<TranscriptSegment>& transcript,
                                 const MotionCandidate& motion);

// The first line of a text (up to the first line feed).
std::string firstTextLine(const std::string& text);

// The inspector's keep button: its title and its symbol.
struct ClipKeepLabel {
    std::string title;
    std::string symbol;
    bool operator==(const ClipKeepLabel&) const = default;
};
ClipKeepLabel clipInspectorKeepLabel(bool isSelected);

// The help text of an inspector step button, by its symbol.
std::string clipStepHelpText(const std::string& symbol);

} // namespace quillmark
