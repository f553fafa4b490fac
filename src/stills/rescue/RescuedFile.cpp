/*
 * Stores a redrawn picture as a still's rescued JPEG and links it to the project.
 * storeRescuedPicture writes to a hidden per-run file and renames it over the final name. It then
 * puts the picture into the thumbnail cache and clears the version cache so views pick up the new
 * file. markRescued is the separate project edit that records the path on the still.
 */
#include "stills/rescue/RescuedFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/system/XdgFolders.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillVersions.h"
#include "stills/pictures/ThumbnailCache.h"

namespace fs = std::filesystem;

namespace quillmark::Rescue {

fs::path rescuedFileURL(const fs::path& cacheFolder, const Uuid& frameID) {
    return cacheFolder / "Rescues" / (frameID.toString() + ".jpg");
}

fs::path storeRescuedPicture(const QImage& picture, const fs::path& cacheFolder, const Uuid& frameID) {
    const fs::path file = rescuedFileURL(cacheFolder, frameID);
    ensureDirectory(file.parent_path());
    // Hidden and named for this run, so the version lists never show it and
    // a second Rescue of the still never writes into it.
    const fs::path writing =
        file.parent_path() / fmt::format(".{}-rescue-{}.jpg", frameID.toString(), Uuid::random().toString());
    try {
        // After a failed write the partial hidden file is removed before rethrowing, so no stray
        // file remains and the earlier rescued file is untouched.
        StillPixels::writeJPEG(picture, writing, StillPixels::fullResolutionQuality);
    } catch (...) {
        removeQuietly(writing);
        throw;
    }
    // The rename replaces an existing rescued file within one folder, so readers get either the
    // old picture or the new one. errno is saved first because removeQuietly may change it.
    if (std::rename(writing.c_str(), file.c_str()) != 0) {
        const int error = errno;
        removeQuietly(writing);
        throw FileOperationError(fmt::format("Quillmark could not store the rescued still \"{}\" ({}).",
                                             file.filename().string(), std::strerror(error)));
    }
    if (!file.empty())
        thumbnailImageCache().insert(file.string(), picture, thumbnailCacheCost(picture));
    // Cleared after the rename, so version lists rebuilt from now on include the new file.
    StillPixels::clearVersionCache();
    return file;
}

bool markRescued(QuillmarkProject& project, const Uuid& frameID, const fs::path& file) {
    for (CandidateFrame& frame : project.frames)
        if (frame.id == frameID) {
            frame.rescuedPath = file.string();
            frame.rescueAccepted = true;
            return true;
        }
    return false;
}

} // namespace quillmark::Rescue
