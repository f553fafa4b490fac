#pragma once

// Edits of a project's social versions that need no application model: the
// poster a new version gets and the re-cut of one version.

#include "model/QuillmarkProject.h"
#include "model/social/SocialVersion.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// A copy of the version; one without a poster gets the thumbnail of the
// still nearest its first cut's source start (its range start without cuts),
// the first of equally near ones. No stills: no poster.
SocialVersion socialVersionWithPoster(const SocialVersion& version, const QuillmarkProject& project);

// Plans the cuts of the first version with the id again, from the energy
// peaks of its range, seeded with its position in the list, at its own
// pacing; every other field stays. Nothing changes without such a version.
void recutSocialVersion(QuillmarkProject& project, const Uuid& id);

} // namespace quillmark
