#pragma once

// The work of "Export all videos (and photos)": every motion clip of a
// project at the master's frame size, kept and rejected alike, and with
// photos every still at full size, into one new folder. A file already
// finished on this computer is copied instead of rendered. Runs on one
// worker, one item after another.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "app/actions/AllVideosPhotos.h"
#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/QuillmarkProject.h"
#include "pipeline/MasterFrame.h"

namespace quillmark {

// Everything one export works on, captured when the command is given; later
// edits of the project never reach it.
struct AllVideosJob {
    QuillmarkProject project;
    std::vector<MotionCandidate> clips; // every motion clip by start, stored order for equal starts
    std::vector<CandidateFrame> photos; // every still by time (empty without photos)
    bool includePhotos = false;
    PhotoExportSettings photoSettings;
    MasterFrameSource master;          // the project's own grant, for photo grabs
    std::filesystem::path destination; // the job's own new folder
};

// The clip and photo lists of a project, sorted as the export writes them.
AllVideosJob allVideosJob(const QuillmarkProject& project, bool includePhotos);

// "Export all videos and photos" / "Export all videos" and the folder panel's message.
std::string allVideosPanelTitle(bool includePhotos);
std::string allVideosPanelMessage(bool includePhotos);
// "<slug>-videos-and-photos" / "<slug>-videos".
std::string allVideosFolderName(const QuillmarkProject& project, bool includePhotos);

// What a finished job placed.
struct AllVideosTally {
    std::vector<std::filesystem::path> written; // in the order written
    std::size_t copiedVideos = 0;
    std::size_t copiedPhotos = 0;
    std::vector<std::string> failures; // one message per photo that could not be finished
};

// The status line of a finished job written into `folderName`.
std::string allVideosSummary(const AllVideosTally& tally, const std::string& folderName);

// The master-side steps, replaceable for tests; the defaults are this
// system's grant resolution, readable-master preparation and clip writer.
struct AllVideosWriters {
    std::function<std::filesystem::path(const std::vector<std::uint8_t>& grant)> resolveMaster;
    std::function<std::filesystem::path(const std::filesystem::path& master,
                                        const std::filesystem::path& cacheFolder, std::stop_token stop)>
        readableMaster;
    std::function<void(const std::filesystem::path& master, double start, double duration,
                       const std::filesystem::path& to, std::stop_token stop)>
        writeClip;
    static AllVideosWriters standard();
};

// Called before each item with the fraction done and the step's status text.
using AllVideosStep = std::function<void(double fraction, const std::string& status)>;

// Writes the job into its destination (made when missing). The master is
// opened only when some clip has no finished file. Throws Cancelled at a
// check once `stop` is requested, and the first error of a clip or of a
// finished photo's copy; a photo that cannot be rendered joins the failures.
AllVideosTally writeAllVideosAndPhotos(const AllVideosJob& job, const AllVideosWriters& writers,
                                       const AllVideosStep& step, std::stop_token stop);

} // namespace quillmark
