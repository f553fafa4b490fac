/*
 * Turns the lyrics desk's inputs into texts and numbers and keeps no state. The preset, the
 * transcript status and whether audio exists pick fixed strings. The length stepper and the line
 * nudge shift a value by the tenth-second constants. The playhead helpers bound a start and phrase
 * the status line.
 */
#include "ui/player/LyricsDeskRules.h"

#include <algorithm>
#include <cmath>

#include <QLocale>

#include "model/DisplayTexts.h"
#include "model/QuillmarkProject.h"

namespace quillmark::LyricsDeskRules {

std::string subtitle(PackPreset preset) {
    if (preset == PackPreset::wedding)
        return "Edit timed vows or speeches. Slip the transcript if speech landed late or early.";
    return "Edit timed lines. Slip the whole transcript if speech landed late or early.";
}

std::string transcribeTitle(bool transcriptIsEmpty) {
    return transcriptIsEmpty ? "Transcribe lyrics" : "Re-transcribe lyrics";
}

std::string emptyMessage(TranscriptStatus status, bool hasAudio) {
    switch (status) {
    case TranscriptStatus::denied:
        return "Speech is off — stills still work; captions will be empty.";
    case TranscriptStatus::noAudio:
        return "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";
    // Every status other than denied and noAudio lands here, so the message then turns only on
    // whether a source or audio bookmark exists.
    default:
        return hasAudio ? "No lyrics yet." : "Add a video master or a song (MP3/WAV/M4A), then Run pack.";
    }
}

bool hasAudio(const QuillmarkProject& project) {
    return project.sourceBookmark.has_value() || project.audioBookmark.has_value();
}

bool isAnalyzing(const QuillmarkProject& project) {
    return project.phase == JobPhase::analyzing;
}

// A NaN or infinite stored length, or a direction of 0, gives none. A step towards an end already
// reached also gives none, so 12.0 up and 0.2 down go nowhere, while 0.25 up gives 0.35.
std::optional<double> steppedLength(double stored, int direction) {
    if (!std::isfinite(stored) || direction == 0)
        return std::nullopt;
    if (direction > 0 && stored >= longestLength)
        return std::nullopt;
    if (direction < 0 && stored <= shortestLength)
        return std::nullopt;
    const double next =
        std::clamp(stored + (direction > 0 ? lengthStep : -lengthStep), shortestLength, longestLength);
    // Whole milliseconds, so repeated steps do not collect binary fractions.
    return std::round(next * 1000) / 1000;
}

std::string lengthLabel(double seconds) {
    return (QLocale().toString(seconds, 'f', 1) + QStringLiteral("s")).toStdString();
}

// Nothing is bounded here, so a start of 0.05 nudged earlier gives -0.05.
double nudgedStart(double start, int direction) {
    return start + (direction > 0 ? nudgeStep : -nudgeStep);
}

// Negative, NaN and infinite starts all park at 0, while 3.4 stays 3.4.
double playheadFor(double start) {
    return std::isfinite(start) && start > 0 ? start : 0;
}

std::string playheadStatus(double seconds) {
    return "Playhead set to " + clockText(seconds) + ". Open Desk to hear it.";
}

} // namespace quillmark::LyricsDeskRules
