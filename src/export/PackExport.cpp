#include "export/PackExport.h"

#include "export/MediaExporterError.h"
#include "export/PackCommit.h"
#include "export/PackExportSetup.h"
#include "export/PackFileHelpers.h"
#include "export/PackMasterLoading.h"
#include "export/PackStillPass.h"
#include "export/PackStillPassLoop.h"
#include "model/FrameMotionLists.h"

namespace quillmark::MediaExporter {

MediaExportResult exportPack(const std::filesystem::path& master, const std::filesystem::path& destination,
                             const QuillmarkProject& project, const StudioProfile& studio,
                             const ExportOptions& options, const LibraryLocations& locations,
                             const std::optional<std::filesystem::path>& cacheFolder,
                             const PackProgress& progress, std::stop_token stop,
                             const PackExportEntryPoints& entry) {
    // The run owns the staging folder: whichever way this function is left
    // before the commit, destroying the run removes that folder alone.
    PackExportRun run;
    run.project = project;
    run.studio = studio;
    run.options = options;
    run.locations = locations;
    run.entry = entry;
    run.progress = progress;
    run.stop = std::move(stop);
    run.stills = framesForExport(project);
    run.motions = motionsForExport(project);
    if (run.stills.empty() && run.motions.empty() && socialVersionsForExport(project).empty())
        throw MediaExporterError::noSelectedAssets();

    openStaging(run, destination);
    makePackFolders(run);
    loadPackMaster(run, master, cacheFolder);
    prepareSharedState(run);

    FrameGenerator frames(run.readableMaster);
    runStillPass(run, frames);
    if (run.options.includePrint)
        writePrintSheets(run);

    // The later phases go here, in this order: the motion clips, then
    // run.throwIfCancelled(); the stems; the 9:16 verticals (a cancellation
    // check before each, or once when there is none); the documents
    // (manifests, delivery notes, transcript and action map, contact sheet,
    // proof gallery). With them, prepareSharedState counts their units too.

    return commitPack(run);
}

} // namespace quillmark::MediaExporter
