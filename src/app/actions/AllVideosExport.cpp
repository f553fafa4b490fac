/*
 * Exports every clip of a project, and optionally its photos, into one folder, copying files
 * already finished on disk and rendering the rest. allVideosJob copies the project and sorts its
 * clips by start and its photos by timestamp. writeAllVideosAndPhotos scans each clip for finished
 * candidates and opens the master only when some clip lacks one; it handles the clips, then copies
 * the finished photos, then renders the remaining photos. Progress goes to the step callback, and
 * the returned tally of written files, copies and failures becomes a status sentence through
 * allVideosSummary. AllVideosWriters carries the master-resolving, master-preparing and
 * clip-writing steps as functions, which standard() fills.
 */
#include "app/actions/AllVideosExport.h"

#include <algorithm>
#include <map>
#include <system_error>

#include <fmt/format.h>

#include "app/actions/ClipHeaderSizes.h"
#include "app/actions/DownloadNames.h"
#include "app/actions/ExportedStills.h"
#include "app/actions/FileCopies.h"
#include "app/actions/FinishedStillFiles.h"
#include "app/actions/FinishedVideoFiles.h"
#include "export/clips/MediaExporterError.h"
#include "export/clips/SingleClipExports.h"
#include "ingest/MasterPreparation.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"
#include "platform/foundation/Text.h"
#include "platform/system/grants/Bookmarks.h"
#include "stills/pictures/StillPaths.h"
#include "stills/pictures/VideoSizeTable.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// One clip to export: the clip itself, its place in the sorted list (which sets its name), the
// finished files that could stand for it, and the sizes measured of those files.
struct ClipJob {
    const MotionCandidate* clip = nullptr;
    std::size_t position = 0;
    std::vector<fs::path> candidates;
    StillPixels::VideoSizeTable sizes;
};

// What a job measured of each candidate file, by standardised path (none: no
// usable size).
using MeasuredSizes = std::map<std::string, std::optional<StillPixels::VideoDisplaySize>>;

// Each candidate's size, measured at most once per job (one file can stand
// for several clips) and from its movie header where it has one.
StillPixels::VideoSizeTable measuredSizes(const std::vector<fs::path>& candidates, MeasuredSizes& measured) {
    StillPixels::VideoSizeTable sizes;
    for (const fs::path& candidate : candidates) {
        const std::string key = StillPixels::standardizedPath(candidate.string());
        // The key is the standardised path, so two spellings of one file are measured only once.
        auto found = measured.find(key);
        if (found == measured.end())
            found =
                measured.emplace(key, existsQuietly(candidate) ? clipDisplaySize(candidate) : std::nullopt)
                    .first;
        // Only files with a size go into the table; finishedVideoURL finds no size for the rest.
        if (found->second)
            sizes[key] = *found->second;
    }
    return sizes;
}

std::vector<ClipJob> scanClips(const AllVideosJob& job, const std::vector<fs::path>& roots,
                               bool& needsMaster) {
    // The roots are searched only when there is at least one clip.
    const std::vector<fs::path> rootFiles =
        job.clips.empty() ? std::vector<fs::path>{} : finishedVideoFilesUnder(roots);
    MeasuredSizes measured;
    std::vector<ClipJob> clipJobs;
    needsMaster = false;
    for (std::size_t position = 0; position < job.clips.size(); ++position) {
        const MotionCandidate& clip = job.clips[position];
        ClipJob made{&clip, position, finishedVideoCandidates(clip.filePath, rootFiles, clip.start), {}};
        made.sizes = measuredSizes(made.candidates, measured);
        // A clip with no finished candidate that finishedVideoURL accepts for the master's size
        // means the master must be opened; one such clip is enough.
        if (!finishedVideoURL(made.candidates, job.project.sourceWidth, job.project.sourceHeight, made.sizes))
            needsMaster = true;
        clipJobs.push_back(std::move(made));
    }
    return clipJobs;
}

fs::path readableOrMaster(const AllVideosWriters& writers, const fs::path& master,
                          const fs::path& cacheFolder, std::stop_token stop) {
    try {
        // Cancelled is thrown on so that a stop still ends the job. Any other failure falls back
        // to the master path itself.
        return writers.readableMaster(master, cacheFolder, stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        // A master that cannot be prepared is still read as it is.
        return master;
    }
}

} // namespace

AllVideosJob allVideosJob(const QuillmarkProject& project, bool includePhotos) {
    AllVideosJob job;
    job.project = project;
    job.includePhotos = includePhotos;
    job.clips = project.motions;
    // stable_sort keeps clips with equal starts in project order, so their positions, and so their
    // file names, do not change from run to run.
    std::stable_sort(job.clips.begin(), job.clips.end(),
                     [](const MotionCandidate& a, const MotionCandidate& b) { return a.start < b.start; });
    if (includePhotos) {
        job.photos = project.frames;
        std::stable_sort(
            job.photos.begin(), job.photos.end(),
            [](const CandidateFrame& a, const CandidateFrame& b) { return a.timestamp < b.timestamp; });
    }
    return job;
}

std::string allVideosPanelTitle(bool includePhotos) {
    return includePhotos ? "Export all videos and photos" : "Export all videos";
}

std::string allVideosPanelMessage(bool includePhotos) {
    return includePhotos
               ? "Saves every clip at the master frame size, with audio, and the full-size photos. A "
                 "file already finished on this computer is copied."
               : "Saves every clip at the master frame size, with audio. A file already finished on "
                 "this computer is copied.";
}

std::string allVideosFolderName(const QuillmarkProject& project, bool includePhotos) {
    // If downloadSlug yields "song", this gives "song-videos", or "song-videos-and-photos" with
    // photos.
    return downloadSlug(downloadBaseName(project)) + (includePhotos ? "-videos-and-photos" : "-videos");
}

std::string allVideosSummary(const AllVideosTally& tally, const std::string& folderName) {
    // Videos are counted by a ".mp4" extension, compared in lower case. Every other written file
    // counts as a photo.
    const auto videos = static_cast<std::size_t>(
        std::count_if(tally.written.begin(), tally.written.end(),
                      [](const fs::path& file) { return lowercased(file.extension().string()) == ".mp4"; }));
    const std::size_t photos = tally.written.size() - videos;
    // When nothing was written, the first failure is the whole message.
    if (tally.written.empty())
        return tally.failures.empty() ? "Nothing was written." : tally.failures.front();

    std::string text;
    if (videos > 0 && photos > 0)
        text =
            fmt::format("Saved {} high-resolution videos and {} photos to {}.", videos, photos, folderName);
    else if (videos > 0)
        text = fmt::format("Saved {} high-resolution videos to {}.", videos, folderName);
    else
        text = fmt::format("Saved {} photos to {}.", photos, folderName);
    const std::size_t copied = tally.copiedVideos + tally.copiedPhotos;
    // For example, 3 copied files add " 3 files already on this computer were copied."
    if (copied == 1)
        text += " 1 file already on this computer was copied.";
    else if (copied >= 2)
        text += fmt::format(" {} files already on this computer were copied.", copied);
    // Only the first failure's text is quoted. With two or more, the count of all failures is
    // added, so 3 failures add " 3 photos could not be finished."
    if (!tally.failures.empty())
        text += " " + tally.failures.front();
    if (tally.failures.size() >= 2)
        text += fmt::format(" {} photos could not be finished.", tally.failures.size());
    return text;
}

AllVideosWriters AllVideosWriters::standard() {
    AllVideosWriters writers;
    writers.resolveMaster = [](const std::vector<std::uint8_t>& grant) {
        return resolveBookmark(grant, false);
    };
    writers.readableMaster = [](const fs::path& master, const fs::path& cacheFolder, std::stop_token stop) {
        return MasterOpen::readableURL(master, cacheFolder, {}, MasterOpen::Converters::standard(), stop);
    };
    writers.writeClip = [](const fs::path& master, double start, double duration, const fs::path& to,
                           std::stop_token stop) {
        MediaExporter::exportHighResolutionClip(master, start, duration, to, stop);
    };
    return writers;
}

AllVideosTally writeAllVideosAndPhotos(const AllVideosJob& job, const AllVideosWriters& writers,
                                       const AllVideosStep& step, std::stop_token stop) {
    const QuillmarkProject& project = job.project;
    const PhotoExportSettings& settings = job.photoSettings;
    std::error_code error;
    // An existing folder is no error. A failure throws with the folder's name and the system's
    // message.
    fs::create_directories(job.destination, error);
    if (error)
        throw FileOperationError(fmt::format("Quillmark could not create the folder \"{}\" ({}).",
                                             job.destination.filename().string(), error.message()));

    AllVideosTally tally;
    std::size_t done = 0;
    // total is at least 1, so the fraction never divides by zero. done counts items already
    // handled, so 2 of 4 reports 0.5.
    const std::size_t total = std::max<std::size_t>(1, job.clips.size() + job.photos.size());
    const auto report = [&](std::string_view verb, std::size_t position, std::size_t count) {
        // position is zero-based and the label shows it one-based; position 2 of 5 reads "Copying
        // video 3 of 5".
        step(static_cast<double>(done) / static_cast<double>(total),
             fmt::format("{}{} of {}", verb, position + 1, count));
    };
    // The roots searched for finished files come from the project's last export folder.
    const std::vector<fs::path> roots = exportSearchRoots(project.lastExportFolderPath);

    bool needsMaster = false;
    const std::vector<ClipJob> clipJobs = scanClips(job, roots, needsMaster);
    const auto placeClip = [&](const fs::path& destination, bool copied) {
        tally.copiedVideos += copied ? 1 : 0;
        tally.written.push_back(destination);
        ++done;
    };
    // The master is resolved only when some clip needs rendering and the project has a source
    // bookmark. Otherwise the other branch runs, which accepts only clips that are all finished.
    if (!clipJobs.empty() && needsMaster && project.sourceBookmark) {
        const fs::path master = writers.resolveMaster(*project.sourceBookmark);
        const fs::path readable = readableOrMaster(writers, master, settings.cacheFolder, stop);
        for (const ClipJob& clipJob : clipJobs) {
            checkStop(stop);
            // sizeOf reads the scan's measurements, so no file is measured a second time.
            const auto sizeOf = [&](const fs::path& file) -> std::optional<StillPixels::VideoDisplaySize> {
                const auto found = clipJob.sizes.find(StillPixels::standardizedPath(file.string()));
                return found == clipJob.sizes.end() ? std::nullopt : std::optional(found->second);
            };
            const bool finished =
                finishedVideoURL(clipJob.candidates, project.sourceWidth, project.sourceHeight, sizeOf)
                    .has_value();
            report(finished ? "Copying video " : "Writing high-resolution video ", clipJob.position,
                   clipJobs.size());
            const fs::path destination =
                job.destination / downloadClipName(project, clipJob.clip->start, clipJob.position);
            // copyFinishedVideoOrWrite returns whether it copied a finished file. When it does not
            // copy, the lambda renders the clip from the readable master.
            const bool copied = copyFinishedVideoOrWrite(
                destination, clipJob.candidates, project.sourceWidth, project.sourceHeight, sizeOf, [&] {
                    writers.writeClip(readable, clipJob.clip->start, clipJob.clip->duration, destination,
                                      stop);
                });
            placeClip(destination, copied);
        }
    } else {
        // Every clip is finished already: the master is never opened.
        for (const ClipJob& clipJob : clipJobs) {
            checkStop(stop);
            report("Copying video ", clipJob.position, clipJobs.size());
            const auto finished = finishedVideoURL(clipJob.candidates, project.sourceWidth,
                                                   project.sourceHeight, clipJob.sizes);
            // A clip with no finished file here, as when the project has no source bookmark,
            // throws invalidVideo and ends the whole export.
            if (!finished)
                throw MediaExporterError::invalidVideo();
            const fs::path destination =
                job.destination / downloadClipName(project, clipJob.clip->start, clipJob.position);
            copyItemReplacing(*finished, destination);
            placeClip(destination, true);
        }
    }

    // Every copy of a finished still comes before every render.
    std::vector<std::size_t> pending;
    const auto masterWidth = static_cast<int>(project.sourceWidth);
    const auto masterHeight = static_cast<int>(project.sourceHeight);
    for (std::size_t position = 0; position < job.photos.size(); ++position) {
        checkStop(stop);
        const CandidateFrame& photo = job.photos[position];
        // stillFileURL looks for a finished file of this photo under the cache folder and the
        // search roots, for the given engine, master size and strength.
        const auto finished = stillFileURL(photo, settings.engine, masterWidth, masterHeight,
                                           settings.cacheFolder, roots, settings.strength);
        if (!finished) {
            pending.push_back(position);
            continue;
        }
        report("Copying photo ", position, job.photos.size());
        const auto placed = copyFinishedPhoto(photo, position, project, *finished, job.destination, settings);
        // A finished photo that cannot be copied joins the render queue as well.
        if (!placed) {
            pending.push_back(position);
            continue;
        }
        tally.written.push_back(*placed);
        ++tally.copiedPhotos;
        ++done;
    }
    for (std::size_t position : pending) {
        checkStop(stop);
        report("Writing photo ", position, job.photos.size());
        // A failed photo is recorded and the loop goes on; only Cancelled ends the export here.
        try {
            tally.written.push_back(writeHighResolutionPhoto(job.photos[position], position, project,
                                                             job.destination, settings, job.master, stop));
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception& failure) {
            tally.failures.emplace_back(failure.what());
        }
        // done counts a failed photo as well, so progress still reaches the total.
        ++done;
    }
    // One last stop check, so a stop after the last item throws instead of returning a tally.
    checkStop(stop);
    return tally;
}

} // namespace quillmark
