#pragma once

// The progress sentences of the audio analysis (AudioActionAnalyzer) and of
// the energy mapping the still analysis runs. The pack job's lyrics and
// scoring stages decide on them (lyricSkipChange, scoringSkipChange), so the
// analysis writes them from here and the rules read them from here.

#include <string_view>

namespace quillmark::AudioProgressTexts {

inline constexpr std::string_view readingAudio = "Reading audio";
inline constexpr std::string_view noAudio =
    "This file has no audio Quillmark can hear, so lyrics cannot be transcribed.";
// Alone, or followed by the times of the window being mapped.
inline constexpr std::string_view mappingAudioEnergy = "Mapping audio energy";
inline constexpr std::string_view retryingTranscription = "Retrying transcription";
// Followed by the count of transcribed chunks.
inline constexpr std::string_view transcribingLyrics = "Transcribing lyrics";

} // namespace quillmark::AudioProgressTexts
