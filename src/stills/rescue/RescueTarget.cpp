/*
 * Captures, when a Rescue starts, everything it needs from the project, so later changes to the
 * selection do not redirect the result.
 */
#include "stills/rescue/RescueTarget.h"

#include <algorithm>

namespace quillmark {

std::optional<RescueTarget> rescueTarget(const QuillmarkProject& project,
                                         const std::filesystem::path& cacheFolder, const Uuid& frameID) {
    // find_if stops at the first match, so with a repeated id the earliest still wins; an unknown
    // id gives none.
    const auto frame = std::find_if(project.frames.begin(), project.frames.end(),
                                    [&](const CandidateFrame& candidate) { return candidate.id == frameID; });
    if (frame == project.frames.end())
        return std::nullopt;
    // The still is copied, and the wedding wording follows only the wedding preset.
    return RescueTarget{.projectID = project.id,
                        .cacheFolder = cacheFolder,
                        .masterBookmark = project.sourceBookmark,
                        .frame = *frame,
                        .isWedding = project.preset == PackPreset::wedding};
}

} // namespace quillmark
