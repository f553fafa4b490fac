/*
 * Turns project and beat data into the Timeline tab's strings: a summary chosen by transcript
 * status, a message for an empty list chosen by what the project lacks, and the lyric, energy,
 * count and accessible texts of each beat. Every function returns a new std::string, formatted
 * with fmt where numbers are involved.
 */
#include "ui/review/ActionTimelineTexts.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace quillmark {
namespace {

constexpr const char* noAudioText =
    "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";

} // namespace

std::string timelineSummary(const QuillmarkProject& project) {
    switch (project.transcriptStatus) {
    case TranscriptStatus::none:
        return "Analyze a master to build the lyric and action timeline.";
    case TranscriptStatus::complete:
        return fmt::format("{} timed lines mapped to picture and motion.", project.transcript.size());
    case TranscriptStatus::empty:
        return "No lyrics detected. Action is still mapped from picture and audio energy.";
    case TranscriptStatus::unavailable:
        return "Speech recognition is unavailable on this computer. Action is still mapped from picture and "
               "audio energy.";
    case TranscriptStatus::denied:
        return "Allow Speech Recognition in System Settings → Privacy & Security to timestamp lyrics. Action "
               "is "
               "still mapped from picture and audio energy.";
    case TranscriptStatus::failed:
        return "Transcription failed. Visual action and audio energy are still mapped.";
    case TranscriptStatus::noAudio:
        return noAudioText;
    }
    // Reached only for a status value outside the cases above, which gives an empty summary.
    return {};
}

std::string timelineEmptyMessage(const QuillmarkProject& project) {
    // No audio wins over every other check. Otherwise the order is no frames, then no transcript,
    // then the generic prompt. For example, with frames, no transcript and some audio energy, the
    // message is "No lyrics detected…".
    if (project.transcriptStatus == TranscriptStatus::noAudio)
        return noAudioText;
    const bool hasTranscript = !project.transcript.empty();
    if (project.frames.empty())
        return hasTranscript
                   ? "No beats yet — generate heroes or stills so picture action can be mapped."
                   : "Timeline did not run. Click Analyze timeline or Run pack after the master is ready.";
    if (!hasTranscript)
        return project.audioEnergy.empty()
                   ? "No lyrics / no beats. Transcribe lyrics or split stems with transcription."
                   : "No lyrics detected. Click Analyze timeline to map picture action anyway.";
    return "No lyric or action groups yet. Click Analyze timeline.";
}

std::string beatLyricLine(const ActionBeat& beat) {
    return beat.transcript.empty() ? "Picture and audio energy only" : beat.transcript;
}

std::string beatEnergyText(double audioEnergy) {
    // Scaled to a percentage and truncated toward zero, so 0.456 gives "Energy 45" and -0.456
    // gives "Energy -45".
    const double scaled = std::trunc(audioEnergy * 100);
    // 2^63. Scaled values from -2^63 up to but not including 2^63 fit in int64; NaN, infinities
    // and anything outside that range show as 0.
    constexpr double limit = 9223372036854775808.0;
    const std::int64_t whole =
        std::isfinite(scaled) && scaled < limit && scaled >= -limit ? static_cast<std::int64_t>(scaled) : 0;
    return fmt::format("Energy {}", whole);
}

std::string beatStillsText(const ActionBeat& beat) {
    return fmt::format("{} stills", beat.linkedFrameIDs.size());
}

std::string beatClipsText(const ActionBeat& beat) {
    return fmt::format("{} clips", beat.linkedMotionIDs.size());
}

std::string beatAccessibleLabel(const ActionBeat& beat) {
    // For example, "<action title> at <range>, no lyric" when the beat has no transcript.
    return fmt::format("{} at {}, {}", title(beat.action), beat.rangeLabel(),
                       beat.transcript.empty() ? std::string("no lyric") : beat.transcript);
}

} // namespace quillmark
