#include "export/pack/PackMasterLoading.h"

#include <cmath>
#include <exception>

#include "export/clips/MediaExporterError.h"
#include "export/pack/PackResult.h"
#include "ingest/MasterPreparation.h"
#include "model/FrameMotionLists.h"
#include "platform/media/AssetProbe.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

namespace {

bool usableSeconds(std::optional<double> seconds) {
    return seconds && std::isfinite(*seconds) && *seconds > 0;
}

fs::path readableMaster(const fs::path& master, const std::optional<fs::path>& cacheFolder,
                        std::stop_token stop) {
    try {
        return MasterOpen::readableURL(master, cacheFolder, {}, MasterOpen::Converters::standard(), stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        // A master that cannot be prepared is still read as it is; whatever it
        // gives decides below whether the export can go on.
        return master;
    }
}

} // namespace

double exportDuration(std::optional<double> assetSeconds, std::optional<double> trackSeconds,
                      double sourceDuration) {
    if (usableSeconds(assetSeconds))
        return *assetSeconds;
    if (usableSeconds(trackSeconds))
        return *trackSeconds;
    return sourceDuration;
}

void loadPackMaster(PackExportRun& run, const fs::path& master, const std::optional<fs::path>& cacheFolder) {
    run.readableMaster = readableMaster(master, cacheFolder, run.stop);

    media::AssetInfo asset;
    bool probed = false;
    try {
        asset = media::probeAsset(run.readableMaster, run.stop);
        probed = true;
    } catch (const std::exception&) {
        // An unreadable file: no tracks and no duration. A probe ended by the
        // stop is a cancellation, not a master without video.
        run.throwIfCancelled();
    }
    run.hasVideoTrack = probed && !asset.videoTracks.empty();
    const std::optional<double> assetSeconds = probed ? std::optional(asset.durationSeconds) : std::nullopt;
    const std::optional<double> trackSeconds =
        run.hasVideoTrack ? std::optional(asset.videoTracks.front().durationSeconds) : std::nullopt;
    run.masterDuration = exportDuration(assetSeconds, trackSeconds, run.project.sourceDuration);

    const bool savedStill = hasReadableSavedStill(run.stills);
    const bool usable = run.masterDuration > 0 && run.hasVideoTrack;
    if (!usable && !savedStill && run.motions.empty() && socialVersionsForExport(run.project).empty())
        throw MediaExporterError::invalidVideo();
}

} // namespace quillmark::MediaExporter
