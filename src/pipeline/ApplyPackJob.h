#pragma once

// What the finish of a pack job changes in its project: ranking, clip
// top-ups, heroes, the timeline, song sections and social versions, then the
// ready phase.

#include "model/QuillmarkProject.h"
#include "model/social/SocialVersion.h"
#include "pipeline/PackJob.h"

namespace quillmark {

// Applies the job to the project in place; the caller stamps and saves.
void applyPackJob(QuillmarkProject& project, const PackJob& job);

// The new social versions of a run over the selected sections within the
// social range: 12 per range for one range, 6 for two, 4 for more, none
// repeating a recipe of `existing` or of each other. Fresh, with posters.
std::vector<SocialVersion> packSocialVersions(const QuillmarkProject& project,
                                              const std::vector<SocialVersion>& existing);

// The version with an empty poster filled by the thumbnail of the still
// nearest to its first cut's source start (its range start without cuts).
SocialVersion socialVersionWithPoster(SocialVersion version, const QuillmarkProject& project);

} // namespace quillmark
