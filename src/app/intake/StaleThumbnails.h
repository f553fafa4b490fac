#pragma once

// The background pass that rewrites thumbnails left smaller than their
// full-resolution copies, and takes a fresh look at stills that analysis
// judged black so the model can score them again.

#include <map>
#include <stop_token>
#include <vector>

#include "app/AppServices.h"
#include "platform/foundation/Uuid.h"
#include "stills/pictures/StillGlance.h"

namespace quillmark {

// Rewrites each stale thumbnail (480 px, from its full copy) in order and
// drops its cache entry; the glance of each rewritten still marked dark is
// returned by still id. Throws Cancelled when `stop` is requested before an
// item (files already rewritten stay). Runs on a worker.
std::map<Uuid, WallPreview::Glance> refreshStaleThumbnails(const std::vector<ThumbnailPassEntry>& entries,
                                                           std::stop_token stop);

} // namespace quillmark
