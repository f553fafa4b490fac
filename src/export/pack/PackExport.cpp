/*
 * Runs the whole content-pack export on one PackExportRun. It fills the run from the arguments and
 * refuses an empty selection. It then opens staging, makes the folders and loads the master before
 * any pass runs. Each phase writes into staging and adds to the run's files and records.
 * commitPack moves the finished folder into place and builds the result.
 */
#include "export/pack/PackExport.h"

#include "export/clips/MediaExporterError.h"
#include "export/clips/PackFileHelpers.h"
#include "export/pack/PackCommit.h"
#include "export/pack/PackDeliveryDocuments.h"
#include "export/pack/PackExportSetup.h"
#include "export/pack/PackManifests.h"
#include "export/pack/PackMasterLoading.h"
#include "export/pack/PackMotionPass.h"
#include "export/pack/PackSheetAndGallery.h"
#include "export/pack/PackStems.h"
#include "export/pack/PackStillPass.h"
#include "export/pack/PackStillPassLoop.h"
#include "export/pack/PackVerticalPass.h"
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
    run.master = master;
    run.stills = framesForExport(project);
    run.motions = motionsForExport(project);
    // This check comes before openStaging, so an empty selection throws without creating anything
    // in the destination.
    if (run.stills.empty() && run.motions.empty() && socialVersionsForExport(project).empty())
        throw MediaExporterError::noSelectedAssets();

    openStaging(run, destination);
    makePackFolders(run);
    loadPackMaster(run, master, cacheFolder);
    prepareSharedState(run);

    // The generator reads run.readableMaster, so it is built only after loadPackMaster and
    // prepareSharedState have run.
    FrameGenerator frames(run.readableMaster);
    runStillPass(run, frames);
    if (run.options.includePrint)
        writePrintSheets(run);

    writeMotionClips(run);
    copyStems(run);
    writeVerticals(run);
    writeManifests(run);
    // The delivery notes count verticalsWritten and stemsCopied, so they must run after copyStems
    // and writeVerticals.
    writeDeliveryDocuments(run);
    writeContactSheetAndProofGallery(run);

    // commitPack does not fill the frame-failure count or the skips, so they are copied from the
    // run after the commit.
    MediaExportResult result = commitPack(run);
    result.masterFrameFailureCount = run.masterFrameFailureCount;
    result.skipped = run.skipped;
    return result;
}

} // namespace quillmark::MediaExporter
