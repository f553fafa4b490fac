#pragma once

// The texts of the lyric and action timeline: the summary line over the
// beats, the empty-state message, and each beat card's lines and
// accessibility label. Pure.

#include <string>

#include "model/ActionBeat.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

// The one line over the beats, by the project's transcript status.
std::string timelineSummary(const QuillmarkProject& project);

// What the empty tab says is missing (the first rule that holds).
std::string timelineEmptyMessage(const QuillmarkProject& project);

// The beat's lyric line: its transcript, else "Picture and audio energy only".
std::string beatLyricLine(const ActionBeat& beat);

// "Energy 64" for 0.649 (cut, not rounded); a level that is not a number, or
// beyond a whole number's range, reads 0.
std::string beatEnergyText(double audioEnergy);

// "1 stills", "0 clips": always the plural word.
std::string beatStillsText(const ActionBeat& beat);
std::string beatClipsText(const ActionBeat& beat);

// "Performance at 00:10.00–00:14.00, we run", or "…, no lyric".
std::string beatAccessibleLabel(const ActionBeat& beat);

} // namespace quillmark
