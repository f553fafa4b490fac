/*
 * Exports one still, either as a full picture or as a watermarked proof. writeExportedStill wraps
 * renderStill, which first tries a cached enlargement for non-proof exports. Otherwise renderStill
 * takes the still's full-resolution picture, or a raw master grab when no still matches the time,
 * then crops, upscales, checks and writes. A real upscale is kept beside the still for reuse, and
 * cachedUpscale decides later whether that kept file still fits the settings. When rendering fails
 * with the original engine, the export falls back to the best full still already on disk.
 */
#include "app/actions/StillExport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "app/actions/ExportSources.h"
#include "app/actions/ReplacingWrites.h"
#include "export/clips/MediaExporterError.h"
#include "export/clips/PackFileHelpers.h"
#include "export/clips/WatermarkedProofs.h"
#include "model/FileNames.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ScratchFile.h"
#include "platform/system/XdgFolders.h"
#include "stills/pictures/BestStill.h"
#include "stills/pictures/FullResolution.h"
#include "stills/pictures/StillCrop.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillVersions.h"
#include "stills/pictures/UpscaleFiles.h"
#include "stills/upscale/LocalUpscaler.h"
#include "stills/upscale/LocalUpscalerError.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// The longest side a proof is scaled to before it is watermarked.
constexpr int proofMaxPixels = 2048;
// Pixel tolerance for size comparisons: a 1914-pixel side still matches a 1920-pixel master.
constexpr int sizeSlack = 8;

fs::path upscaleFolder(const CandidateFrame& still, const fs::path& cacheFolder) {
    // The still's own rescues folder when it has one, else "Rescues" inside the cache folder.
    return StillPixels::rescuesFolder(still).value_or(cacheFolder / "Rescues");
}

// Keeps the enlarged picture for the next export of the same still and
// settings; a copy that cannot be written is simply not kept.
void keepReusableUpscale(const QImage& picture, const StillExportJob& job, const CandidateFrame& still) {
    try {
        // The file is written as JPEG at full-resolution quality whatever the export format, under
        // a hidden name that is renamed into place.
        const fs::path folder = ensureDirectory(upscaleFolder(still, job.cacheFolder));
        const fs::path file =
            folder / StillPixels::upscaleFileName(still, job.engine, job.crop, job.intensity);
        const ScratchFile working(writingNameBeside(file));
        StillPixels::writeJPEG(picture, working.path(), StillPixels::fullResolutionQuality);
        fs::rename(working.path(), file);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        return;
    }
    // The cache is cleared only once a new file is in place.
    StillPixels::clearVersionCache();
}

std::string renderStill(const StillExportJob& job, const fs::path& destination, std::stop_token stop) {
    const bool png = job.format == StillFormat::png;
    const std::string name = destination.filename().string();
    const std::string saved = job.proof ? fmt::format("Proof saved to {}.", name)
                                        : fmt::format("{} saved to {}.", menuTitle(job.engine), name);
    // Proofs never reuse a cached upscale, and a cached file that cannot be read falls through to
    // a fresh render.
    if (job.cached && !job.proof)
        if (const auto picture = StillPixels::image(job.cached->path.string())) {
            writeImageReplacing(*picture, destination, png);
            return saved;
        }

    const auto width = static_cast<int>(job.project.sourceWidth);
    const auto height = static_cast<int>(job.project.sourceHeight);
    const std::optional<CandidateFrame> still = stillFrame(job.project.frames, job.focusID, job.seconds);
    QImage source;
    // A matching still supplies its full-resolution picture; without one, the raw grab must itself
    // reach full resolution or the export throws.
    if (still) {
        source = fullResolutionStill(*still, width, height, job.master, stop);
    } else {
        source = grabMasterFrame(job.master, job.seconds, stop);
        if (!StillPixels::isFullResolution(source.width(), source.height(), width, height))
            throw MediaExporterError::cannotCreateImage();
    }
    const QImage cropped = StillPixels::crop(source, job.crop, still ? &*still : nullptr);
    const QImage enlarged = LocalUpscaler::upscale(cropped, job.engine, job.intensity, stop);
    // Any engine other than the original must pass isAcceptableResult against the cropped input,
    // or the export throws couldNotFinish.
    if (job.engine != StillUpscale::original && !LocalUpscaler::isAcceptableResult(enlarged, cropped, 2))
        throw LocalUpscalerError::couldNotFinish(job.engine);
    // The stop is checked after the upscale and before anything is written.
    checkStop(stop);

    if (job.proof) {
        const QImage proof = MediaExporter::watermarkedProof(
            MediaExporter::scaledImage(enlarged, proofMaxPixels), job.watermarkText, job.studioName,
            MediaExporter::loadImage(job.logoGrant), job.watermarkOpacity);
        // Proofs are always written as JPEG, whatever job.format says.
        writeImageReplacing(proof, destination, false);
        return saved;
    }
    // Only a real upscale of a known still is kept, since the cache file name is derived from the
    // still.
    if (job.engine != StillUpscale::original && still)
        keepReusableUpscale(enlarged, job, *still);
    writeImageReplacing(enlarged, destination, png);
    return saved;
}

} // namespace

std::optional<CandidateFrame> stillFrame(const std::vector<CandidateFrame>& frames,
                                         const std::optional<Uuid>& focusID, double seconds) {
    // The focus id wins; when it is missing or not found, the first frame in list order within
    // 0.08 s matches, so 12.05 finds a frame at 12.00.
    if (focusID)
        for (const CandidateFrame& frame : frames)
            if (frame.id == *focusID)
                return frame;
    for (const CandidateFrame& frame : frames)
        if (std::abs(frame.timestamp - seconds) < 0.08)
            return frame;
    return std::nullopt;
}

double clampedIntensity(double intensity) {
    // NaN gives 0, 1.7 gives 1 and -0.2 gives 0.
    return std::isnan(intensity) ? 0 : std::clamp(intensity, 0.0, 1.0);
}

std::optional<CachedUpscale> cachedUpscale(const CandidateFrame* still, StillUpscale engine,
                                           FrameCropMode crop, const QuillmarkProject& project,
                                           double intensity, const fs::path& cacheFolder) {
    if (engine == StillUpscale::original || still == nullptr)
        return std::nullopt;
    // The folder is created even when no cached file turns out to exist.
    const fs::path folder = ensureDirectory(upscaleFolder(*still, cacheFolder));
    const fs::path file = folder / StillPixels::upscaleFileName(*still, engine, crop, intensity);
    // No readable size means no usable cached file.
    const auto size = StillPixels::pixelSize(file.string());
    if (!size)
        return std::nullopt;
    const auto masterWidth = static_cast<int>(project.sourceWidth);
    const auto masterHeight = static_cast<int>(project.sourceHeight);
    // A file within 8 pixels of the master on both sides is no enlargement: with a 1920×1080
    // master, a 1924×1078 file is rejected. The check needs both master sides to be at least 2.
    if (masterWidth >= 2 && masterHeight >= 2 && std::abs(size->width - masterWidth) <= sizeSlack &&
        std::abs(size->height - masterHeight) <= sizeSlack)
        return std::nullopt; // not an enlargement
    const CachedUpscale found{file, size->width, size->height};
    // When the crop has no expected size, any enlargement is accepted.
    const auto expected = cropPixelSize(crop, masterWidth, masterHeight, 2);
    if (!expected)
        return found;
    // Only the longer sides are compared, within the slack.
    const int longer = std::max(size->width, size->height);
    if (std::abs(longer - std::max(expected->width, expected->height)) <= sizeSlack)
        return found;
    const bool aspectCrop =
        crop == FrameCropMode::square || crop == FrameCropMode::portrait || crop == FrameCropMode::story;
    // A square, portrait or story crop with a stored manual window can differ in size, so it is
    // accepted when its longer side exceeds a quarter of the master's: more than 480 for a
    // 1920×1080 master.
    if (aspectCrop && still->manualCrops.count(std::string(rawValue(crop))) > 0 &&
        longer > std::max(masterWidth, masterHeight) / 4)
        return found;
    return std::nullopt;
}

std::string suggestedStillName(const QuillmarkProject* project, bool png, StillUpscale engine,
                               FrameCropMode crop, double seconds, std::optional<FrameCropSize> outputSize) {
    // Without a project, the name is built from the base "still" and the given settings.
    if (project != nullptr)
        return stillFileName(stillFileNameRequest(*project, seconds, crop, engine, png, outputSize));
    StillFileNameRequest request;
    request.baseName = "still";
    request.seconds = seconds;
    request.cropMode = crop;
    request.upscale = engine;
    request.outputSize = outputSize;
    request.isPNG = png;
    return stillFileName(request);
}

std::string stillWritingText(const StillExportJob& job) {
    return job.proof ? std::string("Writing proof still") : fmt::format("Writing {}", menuTitle(job.engine));
}

std::string writeExportedStill(const StillExportJob& job, const fs::path& destination, std::stop_token stop) {
    try {
        return renderStill(job, destination, stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        // The fallback applies only to the original engine, a still found for the time, and a best
        // still that is not a preview; in every other case the first error is rethrown.
        if (job.engine != StillUpscale::original)
            throw;
        const std::optional<CandidateFrame> still = stillFrame(job.project.frames, job.focusID, job.seconds);
        if (!still)
            throw;
        const auto best = StillPixels::bestStill(*still, static_cast<int>(job.project.sourceWidth),
                                                 static_cast<int>(job.project.sourceHeight));
        if (!best || best->isPreview)
            throw;
        // The full still on disk is written in the job's format, replacing the destination the
        // same way as a normal export.
        writeImageReplacing(best->image, destination, job.format == StillFormat::png);
        return fmt::format("Saved the full still already on this computer to {}. The master frame could not "
                           "be encoded.",
                           destination.filename().string());
    }
}

} // namespace quillmark
