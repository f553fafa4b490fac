#pragma once

// The thumbnails being rewritten right now, process-wide, so two rewrites of
// one file never race: a second request for a path in the set is refused at
// once, while different thumbnails are rewritten in parallel.

#include <functional>
#include <string>

namespace quillmark::StillPixels {

// Under the set's lock: when `standardizedThumbnailPath` is not in the set
// and `shouldRewrite()` (the file checks, run while the lock is held) says
// so, adds the path and returns true. The caller then writes outside the lock
// and calls endThumbnailRewrite, whatever the outcome.
bool beginThumbnailRewrite(const std::string& standardizedThumbnailPath,
                           const std::function<bool()>& shouldRewrite);

void endThumbnailRewrite(const std::string& standardizedThumbnailPath);

} // namespace quillmark::StillPixels
