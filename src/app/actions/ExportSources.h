#pragma once

// What the single-item exports read, taken from the project they started
// with: its master through its own grant, its working cache folder and the
// full-resolution picture of one of its stills. Nothing here looks at the
// selection, so an export keeps to its project while the user moves on.

#include <cstdint>
#include <filesystem>
#include <stop_token>
#include <utility>
#include <vector>

#include <QImage>

#include "model/CandidateFrame.h"
#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"
#include "pipeline/MasterFrame.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"

namespace quillmark {

// Runs `body` with the file of a saved grant held open; stale grants are
// refused. The resolution's error reaches the caller and `body` does not
// run; the access is let go however `body` ends.
template <class Body> auto withSecurityScopedBookmark(const std::vector<std::uint8_t>& grant, Body&& body) {
    const auto access = PersistentBookmarkAccess::open(resolveBookmark(grant, false));
    return std::forward<Body>(body)(access->url);
}

// The project's working cache folder (its own grant, else the library's,
// else the default), created.
std::filesystem::path exportCacheFolder(const QuillmarkProject& project, const LibraryLocations& library);

// The master's picture at `seconds` from the source captured for the
// project. Throws as masterFrame; runs on a worker.
QImage grabMasterFrame(const MasterFrameSource& master, double seconds, std::stop_token stop);

// The still's saved full still when one passes the full-resolution test,
// else a grab of the master at the still's time, kept as its full copy.
// Throws the grab's error, or MediaExporterError::cannotCreateImage for a
// grab smaller than full resolution. Runs on a worker.
QImage fullResolutionStill(const CandidateFrame& frame, int masterWidth, int masterHeight,
                           const MasterFrameSource& master, std::stop_token stop);

} // namespace quillmark
