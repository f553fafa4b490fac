/*
 * Carries out a download plan on a worker, writing into the job's destination folder. The
 * documents go first: the folder is created, the stems are copied and the lyric and timeline texts
 * are written. Then come the stills, the high-resolution clips and the 9:16 versions, each block
 * skipped when its list is empty. A single progress counter spans the three media lists and is
 * reported through `step` before each item. `stop` is checked before each item and once at the
 * end, and the returned paths are in write order.
 */
#include "app/actions/ViewDownloadRun.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "analysis/audio/SubtitleWriters.h"
#include "app/actions/DownloadDocuments.h"
#include "app/actions/DownloadNames.h"
#include "app/actions/FileCopies.h"
#include "app/actions/SourceImage.h"
#include "export/clips/PackFileHelpers.h"
#include "export/clips/SingleClipExports.h"
#include "export/clips/SocialSizes.h"
#include "export/clips/WatermarkedProofs.h"
#include "ingest/MasterPreparation.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"
#include "stills/pictures/StillCrop.h"
#include "stills/upscale/LocalUpscaler.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// uniqueFileURL chooses the target for the name in the folder, and the text is written there with
// writeFileAtomically.
fs::path writeText(const fs::path& folder, std::string_view name, const std::string& text) {
    const fs::path target = uniqueFileURL(name, folder);
    writeFileAtomically(target, text);
    return target;
}

// Throws BookmarkError unavailable when the project has no master grant. The returned reference
// points into the project.
const std::vector<std::uint8_t>& masterGrant(const QuillmarkProject& project) {
    if (!project.sourceBookmark)
        throw BookmarkError(BookmarkError::unavailable);
    return *project.sourceBookmark;
}

} // namespace

std::vector<fs::path> writeDownloadDocuments(const ViewDownloadPlan& plan, const QuillmarkProject& project,
                                             const fs::path& folder) {
    std::error_code error;
    // The error_code overload keeps the failure from throwing filesystem_error, so the thrown
    // message can name just the folder's file name.
    fs::create_directories(folder, error);
    if (error)
        throw FileOperationError(fmt::format("Quillmark could not create the folder \"{}\" ({}).",
                                             folder.filename().string(), error.message()));
    std::vector<fs::path> written;
    const std::string slug = downloadSlug(downloadBaseName(project));
    for (const ViewDownloadStem& stem : plan.stems) {
        // The stem file is checked again at write time, so a file that is missing now is skipped
        // instead of failing the copy.
        if (stem.path.empty() || !existsQuietly(stem.path))
            continue;
        std::string extension = fs::path(stem.path).extension().string();
        // The leading dot is dropped, and a stem without an extension is named as wav. A ".flac"
        // path with title "vocals" becomes "<slug>-<slugged title>.flac".
        extension = extension.empty() ? "wav" : extension.substr(1);
        written.push_back(
            copyFile(stem.path, fmt::format("{}-{}.{}", slug, downloadSlug(stem.title), extension), folder));
    }
    // The lyrics are written in three forms from the same segments: SubRip, WebVTT and plain
    // lines.
    if (!plan.lyrics.empty()) {
        written.push_back(writeText(folder, "lyrics.srt", srtDocument(plan.lyrics)));
        written.push_back(writeText(folder, "lyrics.vtt", webVTTDocument(plan.lyrics)));
        written.push_back(writeText(folder, "lyrics.txt", downloadLyricLinesText(plan.lyrics)));
    }
    if (!plan.beats.empty())
        written.push_back(writeText(folder, "timeline.txt", timelineText(plan.beats)));
    return written;
}

std::vector<fs::path> performViewDownload(const ViewDownloadJob& job, const VerticalRender& vertical,
                                          const ViewDownloadStep& step, std::stop_token stop) {
    const ViewDownloadPlan& plan = job.plan;
    const QuillmarkProject& project = job.project;
    std::vector<fs::path> written = writeDownloadDocuments(plan, project, job.destination);
    std::size_t done = 0;
    // Kept at least 1 so the fraction never divides by zero when only documents are written. For
    // example, 3 stills and 2 clips give 5, and with 2 items done the step reports 0.4.
    const std::size_t total =
        std::max<std::size_t>(1, plan.stills.size() + plan.clips.size() + plan.verticals.size());
    const auto report = [&](std::string_view what, std::size_t index, std::size_t count) {
        // The floor of 0.02 shows some progress before the first item finishes. The label counts
        // from 1, as in "Writing still 1 of 3".
        step(std::max(static_cast<double>(done) / static_cast<double>(total), 0.02),
             fmt::format("{}{} of {}", what, index + 1, count));
    };

    if (!plan.stills.empty()) {
        // Called only for its throw. Without a master grant the run stops before any still, after
        // the documents are already written.
        masterGrant(project);
        std::optional<QImage> logo;
        // The logo is loaded once for all the proofs, and only when the quality is proof.
        if (job.quality.kind == ViewDownloadQuality::Kind::proof)
            logo = MediaExporter::loadImage(job.logoBookmark);
        for (std::size_t index = 0; index < plan.stills.size(); ++index) {
            checkStop(stop);
            report("Writing still ", index, plan.stills.size());
            const CandidateFrame& frame = plan.stills[index];
            const QImage source =
                sourceImage(frame, static_cast<int>(project.sourceWidth),
                            static_cast<int>(project.sourceHeight), job.cacheFolder, job.master, stop);
            const QImage cropped = StillPixels::applyCrop(frame, source);
            QImage image = cropped;
            try {
                image = LocalUpscaler::upscale(cropped, job.engine, job.strength, stop);
            } catch (const Cancelled&) {
                throw;
            } catch (const std::exception&) {
                // The still goes out at its own size rather than not at all.
            }
            switch (job.quality.kind) {
            case ViewDownloadQuality::Kind::engine:
            case ViewDownloadQuality::Kind::configured: {
                // The name carries the size of the picture actually written, so a still whose
                // upscale failed is named with its cropped size.
                const fs::path target =
                    uniqueFileURL(downloadStillName(project, frame, index, job.png, job.engine, "",
                                                    FrameCropSize{image.width(), image.height()}),
                                  job.destination);
                MediaExporter::writeImage(image, target, job.png);
                written.push_back(target);
                break;
            }
            case ViewDownloadQuality::Kind::proof: {
                // Proofs go through scaledImage with 2048 before the watermark. They are always
                // written as JPEG, whatever job.png says, with a "proof-" prefix and no size in
                // the name.
                const QImage proof = MediaExporter::watermarkedProof(MediaExporter::scaledImage(image, 2048),
                                                                     job.watermarkText, job.studioName, logo,
                                                                     job.watermarkOpacity);
                const fs::path target = uniqueFileURL(
                    downloadStillName(project, frame, index, false, job.engine, "proof-", std::nullopt),
                    job.destination);
                MediaExporter::writeImage(proof, target, false);
                written.push_back(target);
                break;
            }
            case ViewDownloadQuality::Kind::social: {
                // Only the stem of the still's name is passed on; writeSocialSizes adds its own
                // endings and returns every file it wrote.
                const std::string baseName =
                    fs::path(downloadStillName(project, frame, index, job.png, job.engine, "", std::nullopt))
                        .stem()
                        .string();
                for (fs::path& file : MediaExporter::writeSocialSizes(image, job.socialFormats, job.png,
                                                                      job.destination, baseName, true))
                    written.push_back(std::move(file));
                break;
            }
            }
            // Counted once per still, even though the social case can write several files.
            ++done;
        }
    }

    if (!plan.clips.empty()) {
        // Resolved once for all the clips. A missing grant throws here, after any stills were
        // already written.
        const fs::path master = resolveBookmark(masterGrant(project), false);
        fs::path readable = master;
        try {
            readable = MasterOpen::readableURL(master, job.cacheFolder, {},
                                               MasterOpen::Converters::standard(), stop);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception&) {
            // A master that cannot be prepared is read as it is.
        }
        for (std::size_t index = 0; index < plan.clips.size(); ++index) {
            checkStop(stop);
            report("Writing high-resolution clip ", index, plan.clips.size());
            const MotionCandidate& clip = plan.clips[index];
            // The clip's name comes from its start and index and is joined directly to the
            // destination.
            const fs::path target = job.destination / downloadClipName(project, clip.start, index);
            MediaExporter::exportHighResolutionClip(readable, clip.start, clip.duration, target, stop);
            written.push_back(target);
            ++done;
        }
    }

    // Unlike stills and clips, the 9:16 versions are skipped without an error when the project has
    // no master grant.
    if (!plan.verticals.empty() && project.sourceBookmark) {
        // The master is always sources[0], and any reachable extra clips follow in grant order.
        std::vector<fs::path> sources{resolveBookmark(*project.sourceBookmark, false)};
        for (const auto& grant : project.extraClipBookmarks) {
            try {
                sources.push_back(resolveBookmark(grant, false));
            } catch (const std::exception&) {
                // An extra clip that cannot be reached is left out of the sources.
            }
        }
        // Without a song the versions take the master's own sound.
        const fs::path song =
            project.audioBookmark ? resolveBookmark(*project.audioBookmark, false) : sources[0];
        for (std::size_t index = 0; index < plan.verticals.size(); ++index) {
            checkStop(stop);
            report("Writing 9:16 ", index, plan.verticals.size());
            const fs::path target = job.destination / verticalFileName(project, plan.verticals[index], index);
            // The caller's `vertical` does the rendering, given the version, every source, the
            // song, the transcript and the target.
            vertical(plan.verticals[index], sources, song, project.transcript, target, stop);
            written.push_back(target);
            ++done;
        }
    }
    // A stop requested during the last item still ends the run here instead of returning the list.
    checkStop(stop);
    return written;
}

} // namespace quillmark
