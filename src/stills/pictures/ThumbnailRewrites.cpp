/*
 * Keeps one process-wide set of thumbnail paths under rewrite, guarded by one mutex. A claim
 * checks that the path is absent and runs the caller's test under the same lock, so no other claim
 * can slip in between. Ending a rewrite removes the path.
 */
#include "stills/pictures/ThumbnailRewrites.h"

#include <mutex>
#include <set>

namespace quillmark::StillPixels {

namespace {

struct InFlight {
    std::mutex lock;
    std::set<std::string> paths;
};

InFlight& inFlight() {
    static InFlight shared;
    return shared;
}

} // namespace

bool beginThumbnailRewrite(const std::string& standardizedThumbnailPath,
                           const std::function<bool()>& shouldRewrite) {
    InFlight& shared = inFlight();
    std::lock_guard guard(shared.lock);
    if (shared.paths.contains(standardizedThumbnailPath))
        return false;
    // An empty function counts as consent to rewrite.
    if (shouldRewrite && !shouldRewrite())
        return false;
    shared.paths.insert(standardizedThumbnailPath);
    return true;
}

void endThumbnailRewrite(const std::string& standardizedThumbnailPath) {
    InFlight& shared = inFlight();
    std::lock_guard guard(shared.lock);
    shared.paths.erase(standardizedThumbnailPath);
}

} // namespace quillmark::StillPixels
