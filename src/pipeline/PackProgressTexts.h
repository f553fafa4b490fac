#pragma once

// The status sentences the pack job's own stages write and its skip rules
// read (scoringSkipChange, lyricSkipChange, clipSkipChange). The analysers'
// sentences are in analysis/frames/ProgressTexts.h and
// analysis/audio/ProgressTexts.h.

#include <string_view>

namespace quillmark::PackProgressTexts {

// The scoring stage's first line when the job marks hero stills; followed by
// the times of the window. Without hero stills the line opens with the
// analyser's FrameProgressTexts::scoringStills.
inline constexpr std::string_view generatingHeroStills = "Generating hero stills";
// The lyrics stage's line when the project keeps its transcript.
inline constexpr std::string_view cuttingClips = "Cutting clips at local audio peaks and lyric hits.";
// The clip writer's line; followed by the clip's number and the count.
inline constexpr std::string_view buildingClips = "Building clips";

} // namespace quillmark::PackProgressTexts
