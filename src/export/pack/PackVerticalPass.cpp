/*
 * Renders every social version chosen for export into the verticals folder through
 * writeSideBySide, which runs write for each index with the run's stop token and hands each result
 * to keep. write never throws: it returns false for a version reached after a stop or for a failed
 * render, removing what that render left behind. keep runs the cancellation check first, counts a
 * skipped version, or lists the written file, adds its manifest record, bumps verticalsWritten and
 * reports progress. verticalsWritten is reset before the pass and only keep changes it.
 */
#include "export/pack/PackVerticalPass.h"

#include <exception>
#include <filesystem>
#include <stop_token>
#include <vector>

#include <fmt/format.h>

#include "export/pack/PackOrderedPass.h"
#include "model/FrameMotionLists.h"
#include "platform/foundation/QuietFiles.h"

namespace quillmark::MediaExporter {

namespace {

namespace fs = std::filesystem;

// What a failed render can leave: the destination and the composer's hidden
// silent picture beside it.
void removeFailedVertical(const fs::path& destination) {
    removeQuietly(destination);
    // For out/a.mp4 the second removed path is out/.a-video.mp4.
    removeQuietly(destination.parent_path() / ("." + destination.stem().string() + "-video.mp4"));
}

} // namespace

std::string verticalFileName(const std::string& prefix, std::size_t position, const SocialVersion& version) {
    // Prefix "show" at position 3 gives "show-vertical-03-…"; {:02d} pads to two digits and leaves
    // 100 and above whole.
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
    const auto destination = [&](std::size_t index) {
        // index counts from 0, the file name's position from 1.
        return run.folder(PackFolder::verticals) / verticalFileName(prefix, index + 1, versions[index]);
    };
    // On a worker: whether the vertical was written. A version not begun
    // before a stop is never begun.
    const auto write = [&](std::size_t index, std::stop_token stop) {
        if (stop.stop_requested())
            return false;
        try {
            run.entry.writeSocialVersion(versions[index], {master}, master, run.project.transcript,
                                         destination(index), stop);
            return true;
        } catch (const std::exception& error) {
            // A stop that broke the render ends the export at the next check.
            removeFailedVertical(destination(index));
            // A failure during a stop is not logged as a skipped unit.
            if (!stop.stop_requested())
                logSkippedUnit(destination(index), error);
            return false;
        }
    };
    const auto keep = [&](std::size_t index, bool written) {
        // Checked before anything is listed, so after a stop no more verticals are added, even
        // ones already rendered.
        run.throwIfCancelled();
        if (!written) {
            ++run.skipped.verticals;
            return;
        }
        const SocialVersion& version = versions[index];
        const fs::path file = destination(index);
        run.addFile(file);
        // A vertical's time is its version's range; it carries a zero score and no lyric or
        // action.
        run.addRecord({.kind = "vertical_mp4",
                       .file = relativePath(file, run.stagingPath()),
                       .sourceTimestamp = version.rangeStart,
                       .duration = version.rangeDuration,
                       .score = 0,
                       .reason = verticalReason(version),
                       .lyric = std::nullopt,
                       .action = std::nullopt});
        ++run.verticalsWritten;
        // The report counts by position, index + 1 of the total versions.
        run.report(fmt::format("Writing 9:16 verticals {}/{}", index + 1, versions.size()));
    };
    run.verticalsWritten = 0;
    writeSideBySide<bool>(versions.size(), run.clipWorkers, run.stop, write, keep);
    // Catches a stop that came after the last version was kept.
    run.throwIfCancelled();
}

} // namespace quillmark::MediaExporter
