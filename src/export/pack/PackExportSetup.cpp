/*
 * Readies a run before its first file is written. openStaging picks the pack name and creates a
 * fresh staging folder that no one else has made. makePackFolders then resolves all eight folder
 * names inside it and creates those the options need. prepareSharedState fills the social formats
 * and print stills that packStepTotal reads, and only then sets the step total. The order matters:
 * makePackFolders joins onto stagingPath(), which stays empty until openStaging succeeds.
 */
#include "export/pack/PackExportSetup.h"

#include "export/pack/PackLaterSteps.h"

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "export/clips/Manifests.h"
#include "export/clips/PackFileHelpers.h"
#include "model/FrameMotionLists.h"
#include "model/ProjectPackRules.h"
#include "platform/foundation/AtomicFile.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

namespace {

// The six folders created whatever the options say; proofs and print are added only when asked
// for.
constexpr PackFolder alwaysMade[] = {PackFolder::heroes,   PackFolder::stills,    PackFolder::clips,
                                     PackFolder::delivery, PackFolder::verticals, PackFolder::stems};
// Every folder gets a path in run.folders, even when it is never made, so folders.at() finds each
// of these eight.
constexpr PackFolder allFolders[] = {PackFolder::heroes,   PackFolder::stills,    PackFolder::clips,
                                     PackFolder::delivery, PackFolder::verticals, PackFolder::stems,
                                     PackFolder::proofs,   PackFolder::print};

// create_directories also makes missing parents and does not fail on a folder that already exists.
// The error names the folder relative to the staging folder.
void makeFolder(const fs::path& folder, const fs::path& staging) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw FileOperationError(fmt::format("The pack folder “{}” could not be created ({}).",
                                             relativePath(folder, staging), error.message()));
}

// Turns an option flag into 0 or 1 for the step arithmetic.
std::int64_t count(bool on) {
    return on ? 1 : 0;
}

} // namespace

bool isSinglePathComponent(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string packFolderName(const QuillmarkProject& project, PackFolder folder,
                           const LibraryLocations& locations) {
    // Tries up to three sources in turn: the project's own name; then a blank project that carries
    // only the preset, which drops any name set on the project; and last the default
    // LibraryLocations. The final result is returned without a check.
    if (std::string own = folderName(project, folder, locations); isSinglePathComponent(own))
        return own;
    QuillmarkProject withoutOwnNames;
    withoutOwnNames.preset = project.preset;
    if (std::string library = folderName(withoutOwnNames, folder, locations); isSinglePathComponent(library))
        return library;
    return folderName(withoutOwnNames, folder, LibraryLocations{});
}

void openStaging(PackExportRun& run, const fs::path& destination) {
    run.destination = destination;
    run.packName = uniqueName(run.options.packFolderTitle(run.project.title()), destination);
    run.packURL = destination / run.packName;
    // Made exclusively: a folder that appears at the free name meanwhile is
    // someone else's (another run into the same folder, such as a stopped
    // export still winding down) and is never adopted; the next free name is
    // taken instead, and only a failure that is not a taken name ends the export.
    for (int attempt = 0;; ++attempt) {
        // The name is worked out again on each attempt, so a folder that took the last name is
        // passed over. A failure ends the export after 100 retries, or when nothing is at the
        // path. symlink_status counts even a dangling link as taken.
        const fs::path staging = destination / uniqueName(run.packName + " (exporting)", destination);
        try {
            run.staging.emplace(StagingFolder::create(staging));
            return;
        } catch (const FileOperationError&) {
            std::error_code ignored;
            if (attempt >= 100 || !fs::exists(fs::symlink_status(staging, ignored)))
                throw;
        }
    }
}

void makePackFolders(PackExportRun& run) {
    // This stays empty unless openStaging has already succeeded.
    const fs::path staging = run.stagingPath();
    for (PackFolder folder : allFolders)
        run.folders[folder] = staging / packFolderName(run.project, folder, run.locations);
    // Only their paths are set here; the subfolders are created below, after clips, and only when
    // MP4 or GIF output is asked for.
    run.clipsMP4Folder = run.folder(PackFolder::clips) / "MP4";
    run.clipsGIFFolder = run.folder(PackFolder::clips) / "GIF";

    for (PackFolder folder : alwaysMade)
        makeFolder(run.folder(folder), staging);
    if (run.options.includeProofs)
        makeFolder(run.folder(PackFolder::proofs), staging);
    if (run.options.includePrint)
        makeFolder(run.folder(PackFolder::print), staging);
    if (run.options.includeMP4)
        makeFolder(run.clipsMP4Folder, staging);
    if (run.options.includeGIF)
        makeFolder(run.clipsGIFFolder, staging);
}

std::int64_t stillAndPrintSteps(const PackExportRun& run) {
    const ExportOptions& options = run.options;
    const auto n = static_cast<std::int64_t>(run.stills.size());
    const auto formats = static_cast<std::int64_t>(run.stillSocialFormats.size());
    const auto printStills = static_cast<std::int64_t>(run.printStills.size());
    // For example, 10 stills, 3 formats and proofs on, plus 2 print stills with print on, give 10
    // × (1 + 3 + 1) + 3 × 2 = 56.
    return n * (1 + formats + count(options.includeProofs)) + 3 * printStills * count(options.includePrint);
}

std::int64_t packStepTotal(const PackExportRun& run) {
    // The floor of 1 keeps fraction() from dividing by zero.
    return std::max<std::int64_t>(1, stillAndPrintSteps(run) + laterPhaseStepCount(run));
}

void prepareSharedState(PackExportRun& run) {
    run.stillSocialFormats = run.options.resolvedSocialFormats();
    run.clipSocialFormats =
        run.options.includeMP4 ? run.options.verticalSocialFormats() : std::vector<SocialFormat>{};
    run.printStills = heroStills(run.stills, 2);
    run.printStillIDs.clear();
    for (const CandidateFrame& still : run.printStills)
        run.printStillIDs.insert(still.id);
    run.printPictures.clear();
    // This must come after the formats and print stills are set, because packStepTotal reads them.
    // The counter restarts at 0.
    run.total = packStepTotal(run);
    run.done = 0;
    run.studioLogo = run.options.includeProofs ? loadImage(run.studio.logoBookmark) : std::nullopt;
}

} // namespace quillmark::MediaExporter
