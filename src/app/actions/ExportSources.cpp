/*
 * Reads an export's inputs from what the project captured: its cache folder through the project's
 * or library's grant, master frames grabbed with frameImage, and a full-resolution still that is
 * reused when saved or else grabbed and saved. fullResolutionStill falls back on grabMasterFrame,
 * so both take the same stop token.
 */
#include "app/actions/ExportSources.h"

#include <optional>

#include "app/folders/CacheLocation.h"
#include "export/clips/MediaExporterError.h"
#include "pipeline/MovieFrame.h"
#include "platform/system/XdgFolders.h"
#include "stills/pictures/BestStill.h"
#include "stills/pictures/FullResolution.h"

namespace quillmark {

std::filesystem::path exportCacheFolder(const QuillmarkProject& project, const LibraryLocations& library) {
    return ensureDirectory(cacheLocation(project.cacheBookmark, library.cacheBookmark, CacheGrantUse::work));
}

QImage grabMasterFrame(const MasterFrameSource& master, double seconds, std::stop_token stop) {
    // frameImage's picture is wrapped in an optional for masterFrame, and grabbed frames use the
    // master's cache folder.
    return masterFrame(master, seconds, stop, [&](const std::filesystem::path& url, double at) {
        return std::optional(frameImage(url, at, master.cacheFolder, stop));
    });
}

QImage fullResolutionStill(const CandidateFrame& frame, int masterWidth, int masterHeight,
                           const MasterFrameSource& master, std::stop_token stop) {
    // A preview is refused even when present, so an export never ships preview pixels.
    if (auto best = StillPixels::bestStill(frame, masterWidth, masterHeight); best && !best->isPreview)
        return std::move(best->image);
    QImage grabbed = grabMasterFrame(master, frame.timestamp, stop);
    if (!StillPixels::isFullResolution(grabbed.width(), grabbed.height(), masterWidth, masterHeight))
        throw MediaExporterError::cannotCreateImage();
    // The grab is stored as the still's full copy, so a later call finds it through bestStill
    // instead of grabbing again.
    StillPixels::storeFullStill(grabbed, frame.thumbnailPath, masterWidth, masterHeight);
    return grabbed;
}

} // namespace quillmark
