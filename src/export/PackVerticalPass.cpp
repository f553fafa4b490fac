/*
 * Renders each social version of the project as a 9:16 vertical from the given master into the
 * verticals folder. Each finished file is added to the run with a manifest record. A render that
 * throws is cleaned up and skipped, so verticalsWritten counts only finished files. Cancellation
 * is checked before each render and once after the loop.
 */
#include "export/PackVerticalPass.h"

#include <exception>
#include <filesystem>
#include <vector>

#include <fmt/format.h>

#include "model/FrameMotionLists.h"
#include "platform/foundation/QuietFiles.h"

namespace quillmark::MediaExporter {

namespace {

namespace fs = std::filesystem;

// What a failed render can leave: the destination and the composer's hidden
// silent picture beside it.
void removeFailedVertical(const fs::path& destination) {
    removeQuietly(destination);
    // For a destination "/p/x-vertical-01-a-b-c.mp4" this removes
    // "/p/.x-vertical-01-a-b-c-video.mp4".
    removeQuietly(destination.parent_path() / ("." + destination.stem().string() + "-video.mp4"));
}

} // namespace

std::string verticalFileName(const std::string& prefix, std::size_t position, const SocialVersion& version) {
    // Position is padded to two digits. For example, prefix "song" with position 3 gives
    // "song-vertical-03-" followed by the caption style, look and framing slugs and ".mp4";
    // position 12 stays "12".
    return fmt::format("{}-vertical-{:02d}-{}-{}-{}.mp4", prefix, position, slug(title(version.captionStyle)),
                       slug(title(version.look)), slug(title(version.framing)));
}

std::string verticalReason(const SocialVersion& version) {
    return fmt::format("{} \u00b7 {} \u00b7 {}", title(version.captionStyle), title(version.look),
                       title(version.framing));
}

void writeVerticals(PackExportRun& run) {
    const std::vector<SocialVersion> versions = socialVersionsForExport(run.project);
    const std::string prefix = run.filePrefix();
    const fs::path master = run.givenMaster();
    run.verticalsWritten = 0;
    for (std::size_t index = 0; index < versions.size(); ++index) {
        run.throwIfCancelled();
        const SocialVersion& version = versions[index];
        // Positions are 1-based, both in file names and in the progress text.
        const std::size_t position = index + 1;
        const fs::path destination =
            run.folder(PackFolder::verticals) / verticalFileName(prefix, position, version);
        try {
            run.entry.writeSocialVersion(version, {master}, master, run.project.transcript, destination,
                                         run.stop);
        } catch (const std::exception&) {
            // A stop that broke the render ends the export at the next check.
            removeFailedVertical(destination);
            continue;
        }
        run.addFile(destination);
        // Verticals carry no score, so 0 is recorded; their reason lists caption style, look and
        // framing.
        run.addRecord({.kind = "vertical_mp4",
                       .file = relativePath(destination, run.stagingPath()),
                       .sourceTimestamp = version.rangeStart,
                       .duration = version.rangeDuration,
                       .score = 0,
                       .reason = verticalReason(version),
                       .lyric = std::nullopt,
                       .action = std::nullopt});
        ++run.verticalsWritten;
        run.report(fmt::format("Writing 9:16 verticals {}/{}", position, versions.size()));
    }
    // Because failed renders are swallowed, this check turns a stop during the last render into
    // cancellation instead of a finished pass.
    run.throwIfCancelled();
}

} // namespace quillmark::MediaExporter
