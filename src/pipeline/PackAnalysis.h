#pragma once

// What the picture stage of a pack job does to its project with a finished
// still analysis: merged stills, motion candidates, beats, energy, a first
// transcript and the master's duration and size; for a search for more
// stills of one person, the faces of the new stills matched against that
// person.

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/frames/MediaAnalysisResult.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// The person a search looks for.
struct PersonSearch {
    std::vector<std::uint8_t> print;
    std::optional<Uuid> personID;
};

// Fills the face prints of analysed stills that have none, from their
// thumbnail files (a still whose file does not open is left alone). File
// work: run it on a worker.
void fillFacePrints(std::vector<CandidateFrame>& frames);

// Applies the result in place (the caller stamps and saves). `startFrames`
// are the project's stills when the job started. `emptyResult` marks the
// stand-in for an analysis that found no frame in a person search: the
// project then keeps its action beats and energy map, which such a result
// never computed.
void applyAnalysis(QuillmarkProject& project, const MediaAnalysisResult& result,
                   const std::optional<PersonSearch>& person, const std::vector<CandidateFrame>& startFrames,
                   bool emptyResult = false);

// The stages' own rules for what the skip control names after a report:
// cleared by a preparation message, set by the stage's work, else left as it
// is. The sentences they look for are the analysers' and the pack job's
// progress texts (analysis/frames, analysis/audio, pipeline/PackProgressTexts.h).
enum class SkipChange { keep, set, clear };
SkipChange scoringSkipChange(std::string_view message);
SkipChange lyricSkipChange(std::string_view message);
// The clip writer's: set by its "Building clips" lines.
SkipChange clipSkipChange(std::string_view message);

} // namespace quillmark
