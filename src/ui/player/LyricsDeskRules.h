#pragma once

// What the lyrics desk shows and sends, as plain rules: its texts, the
// length stepper's step from a stored length (which may lie outside the
// stepper's range, as recognised lines can be long), the start a nudge asks
// for and where "Play from here" parks the playhead.

#include <optional>
#include <string>

#include "model/PackPreset.h"
#include "model/Transcript.h"

namespace quillmark {

struct QuillmarkProject;

namespace LyricsDeskRules {

inline constexpr double shortestLength = 0.2;
inline constexpr double longestLength = 12.0;
inline constexpr double lengthStep = 0.1;
inline constexpr double nudgeStep = 0.1;
inline constexpr double slipStep = 0.1;

std::string subtitle(PackPreset preset);
// The header's last button: "Transcribe lyrics" until a line exists.
std::string transcribeTitle(bool transcriptIsEmpty);
// The empty state's message for the transcript status.
std::string emptyMessage(TranscriptStatus status, bool hasAudio);
bool hasAudio(const QuillmarkProject& project);
bool isAnalyzing(const QuillmarkProject& project);

// The length one step of the stepper (direction -1 or +1) asks for, or none
// when the step goes nowhere (at or past the end it steps towards). A stored
// length outside the range steps into it: down from 15 s gives 12 s.
std::optional<double> steppedLength(double stored, int direction);
// The stepper's label: one fraction digit in the user's locale, then "s".
std::string lengthLabel(double seconds);

// The raw start a nudge of the line asks for; the model clamps it.
double nudgedStart(double start, int direction);

// Where "Play from here" parks the playhead, and the status it sets.
double playheadFor(double start);
std::string playheadStatus(double seconds);

} // namespace LyricsDeskRules
} // namespace quillmark
