/*
 * Writes social sizes along one of two paths chosen by singleStill. The single-still path grabs
 * the master at one time, crops it using the project still found for that time, upscales it, and
 * writes every still size. The selection path runs each kept still through its full-resolution
 * picture, its own crop mode and the upscaler. It then writes the kept clips by cutting each range
 * from the master into the cache and reframing the cut. Both paths return the total number of
 * files the writers report.
 */
#include "app/actions/SocialSizesExport.h"

#include <fmt/format.h>

#include "app/actions/ClipExport.h"
#include "app/actions/ExportSources.h"
#include "app/actions/StillExport.h"
#include "export/clips/SingleClipExports.h"
#include "export/clips/SocialSizes.h"
#include "ingest/MasterPreparation.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/system/grants/BookmarkError.h"
#include "stills/pictures/StillCrop.h"
#include "stills/upscale/LocalUpscaler.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

std::string withoutExtension(const std::string& name) {
    // Only the last extension is dropped: "a.jpg" gives "a".
    return fs::path(name).stem().string();
}

std::size_t writeSingleStill(const SocialSizesJob& job, const fs::path& folder, std::stop_token stop) {
    QImage picture = grabMasterFrame(job.master, job.seconds, stop);
    // The still is found by its focus id, or by a timestamp close to the requested time; when
    // neither matches, the crop gets a null still.
    const std::optional<CandidateFrame> still = stillFrame(job.project.frames, job.focusID, job.seconds);
    picture = StillPixels::crop(picture, job.crop, still ? &*still : nullptr);
    picture = LocalUpscaler::upscale(picture, job.engine, job.intensity, stop);
    checkStop(stop);
    // This call passes false as the last argument, while the selection path passes true.
    return MediaExporter::writeSocialSizes(picture, job.stillFormats, job.format == StillFormat::png, folder,
                                           job.baseName, false)
        .size();
}

std::size_t writeSelection(const SocialSizesJob& job, const fs::path& folder, std::stop_token stop) {
    const bool png = job.format == StillFormat::png;
    const auto width = static_cast<int>(job.project.sourceWidth);
    const auto height = static_cast<int>(job.project.sourceHeight);
    std::size_t count = 0;
    // With no still sizes ticked, no still picture is grabbed at all.
    if (!job.stillFormats.empty())
        for (const CandidateFrame& still : job.keptStills) {
            QImage picture = fullResolutionStill(still, width, height, job.master, stop);
            // An automatic crop is left to each size's own subject-aware crop.
            const FrameCropMode mode =
                still.cropMode == FrameCropMode::autoCrop ? FrameCropMode::source : still.cropMode;
            std::optional<FrameCropWindow> window;
            if (const auto stored = still.manualCrops.find(std::string(rawValue(mode)));
                stored != still.manualCrops.end())
                window = stored->second;
            picture = StillPixels::crop(picture, mode, window);
            picture = LocalUpscaler::upscale(picture, job.engine, job.intensity, stop);
            checkStop(stop);
            const std::string base = withoutExtension(
                suggestedStillName(&job.project, png, job.engine, FrameCropMode::source, still.timestamp));
            count +=
                MediaExporter::writeSocialSizes(picture, job.stillFormats, png, folder, base, true).size();
        }
    if (!job.keptClips.empty() && !job.clipFormats.empty()) {
        // Stills already written stay when the project has no source grant for the clips.
        if (!job.project.sourceBookmark)
            throw BookmarkError(BookmarkError::unavailable);
        withSecurityScopedBookmark(*job.project.sourceBookmark, [&](const fs::path& master) {
            writeClipSocialSizes(job.project, job.keptClips, job.clipFormats, master, job.cacheFolder, folder,
                                 count, stop);
            // The lambda's value is discarded, and the clip files reach the total through the
            // count reference.
            return 0;
        });
    }
    return count;
}

} // namespace

std::string socialSizesWritingText(const SocialSizesJob& job) {
    // Only the single-still job gives a number: three ticked still sizes give "Writing 3 social
    // sizes".
    return job.singleStill ? fmt::format("Writing {} social sizes", job.stillFormats.size())
                           : std::string("Writing social sizes");
}

std::string socialSizesSavedText(std::size_t count, const fs::path& folder) {
    // A folder path ending in a separator, such as "/out/Sizes/", has no filename, so its parent
    // is used, giving "Sizes".
    const fs::path clean = folder.has_filename() ? folder : folder.parent_path();
    return fmt::format("Saved {} social sizes in {}.", count, clean.filename().string());
}

std::size_t writeSocialSizesJob(const SocialSizesJob& job, const fs::path& folder, std::stop_token stop) {
    return job.singleStill ? writeSingleStill(job, folder, stop) : writeSelection(job, folder, stop);
}

void writeClipSocialSizes(const QuillmarkProject& project, const std::vector<MotionCandidate>& clips,
                          const std::vector<SocialFormat>& formats, const fs::path& master,
                          const fs::path& cacheFolder, const fs::path& folder, std::size_t& count,
                          std::stop_token stop) {
    fs::path source = master;
    try {
        // Cancelled is caught before the general case, so a stop ends the export instead of
        // falling back to the master.
        source = MasterOpen::readableURL(master, cacheFolder, {}, MasterOpen::Converters::standard(), stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        // The master itself is read when no readable copy can be made.
    }
    for (const MotionCandidate& clip : clips) {
        const std::string base = withoutExtension(clipFileName(&project, clip, std::nullopt));
        // Each clip's cut is named after the clip's own base, so clips do not share one cache
        // file.
        const fs::path cut = cacheFolder / (base + "-master.mp4");
        MediaExporter::exportHighResolutionClip(source, clip.start, clip.duration, cut, stop);
        const auto files = MediaExporter::writeSocialClipSizes(cut, formats, folder, base, true, stop);
        // The cut is removed once its sizes are written, and the count grows by the files each
        // clip produced.
        removeQuietly(cut);
        count += files.size();
    }
}

} // namespace quillmark
