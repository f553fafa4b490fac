#pragma once

// The progress sentences of the still analysis (MediaAnalyzer). The pack
// job's scoring stage decides on them (scoringSkipChange), so the analysis
// writes them from here and the rule reads them from here. The energy
// mapping's sentence is the audio analysis's (analysis/audio/ProgressTexts.h).

#include <string_view>

namespace quillmark::FrameProgressTexts {

inline constexpr std::string_view usingSavedAudioEnergy = "Using saved audio energy";
inline constexpr std::string_view scoredStillsOnTheWall = "Scored stills already on the wall";
// Followed by the count of scored windows and the times.
inline constexpr std::string_view scoringStills = "Scoring stills";
// Followed by the count of hero stills picked.
inline constexpr std::string_view heroStills = "Hero stills";
inline constexpr std::string_view analysisComplete = "Analysis complete";

} // namespace quillmark::FrameProgressTexts
