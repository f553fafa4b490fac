/*
 * Writes the motion clips of a pack run. Each motion is clamped to the master's length, dropped
 * when too short and written by the motion writers into the MP4 and GIF clip folders under a
 * numbered base name. Its files are then recorded one by one and reframed to the social sizes. A
 * writer failure costs that motion alone: its leftovers are removed by base name and a skipped
 * clip is reported, while a stop ends the pass.
 */
#include "export/PackMotionPass.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "export/PackClipSizes.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"

namespace quillmark::MediaExporter {

namespace {

namespace fs = std::filesystem;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Whatever a failed writer left of one motion: its own files, its lyric
// versions and any hidden working file named after it.
void removeFilesOfBaseName(const fs::path& folder, const std::string& baseName) {
    std::error_code error;
    std::vector<fs::path> found;
    // A listing error ends the scan quietly; matches are gathered first and removed afterwards, so
    // the folder is not changed while it is being iterated.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // For a base name B, names like B.mp4, B-2.gif and .B.part match, while XB.mp4 does not.
        if (startsWith(name, baseName + ".") || startsWith(name, baseName + "-") ||
            startsWith(name, "." + baseName))
            found.push_back(it->path());
    }
    for (const fs::path& file : found)
        removeQuietly(file);
}

void recordDeliverables(PackExportRun& run, const MotionCandidate& motion, const MotionClipRange& range,
                        const std::vector<MotionDeliverable>& deliverables) {
    for (const MotionDeliverable& deliverable : deliverables) {
        run.addFile(deliverable.url);
        run.addRecord({.kind = deliverable.kind,
                       .file = relativePath(deliverable.url, run.stagingPath()),
                       .sourceTimestamp = range.start,
                       .duration = range.length,
                       .score = motion.score,
                       .reason = motion.reason,
                       .lyric = motion.lyric,
                       .action = std::nullopt});
        run.reportProgress(deliverable.detail);
    }
}

} // namespace

MotionClipRange motionClipRange(double start, double duration, double masterDuration) {
    // Start 10, duration 5, master 12 gives start 10 and length min(5, 2) = 2. Start -3 becomes 0,
    // and start 20 gives start 12 with length 0.
    const double clampedStart = std::max(0.0, std::min(masterDuration, start));
    return {clampedStart, std::max(0.0, std::min(duration, masterDuration - clampedStart))};
}

std::string motionBaseName(const std::string& prefix, std::size_t position, double start) {
    // Prefix p at position 0 gives p-motion-001- followed by the time label. Position 999 gives
    // 1000, because the width is only a minimum.
    return fmt::format("{}-motion-{:03d}-{}", prefix, position + 1, timeLabel(start));
}

void writeMotionClips(PackExportRun& run) {
    for (std::size_t position = 0; position < run.motions.size(); ++position) {
        const MotionCandidate& motion = run.motions[position];
        const MotionClipRange range = motionClipRange(motion.start, motion.duration, run.masterDuration);
        // The strict comparison also skips lengths equal to kShortestPackClipSeconds, and with
        // them every motion clamped to zero length.
        if (!(range.length > kShortestPackClipSeconds))
            continue;
        const std::string baseName = motionBaseName(run.filePrefix(), position, range.start);

        std::vector<MotionDeliverable> deliverables;
        try {
            deliverables = writeMotionDeliverables(
                run.readableMaster, motion, range.start, range.length, run.project.transcript, run.options,
                baseName, run.clipsMP4Folder, run.clipsGIFFolder, true, run.entry.motionWriters, run.stop);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception&) {
            // A writer that gave up because the export is stopping ends it;
            // any other failure costs this motion alone.
            run.throwIfCancelled();
            // Both folders are swept because one base name can leave files in each.
            removeFilesOfBaseName(run.clipsMP4Folder, baseName);
            removeFilesOfBaseName(run.clipsGIFFolder, baseName);
            run.reportProgress(std::string(kSkippedClipMessage));
            continue;
        }
        // Records are written only after the writers returned, so a skipped motion leaves none.
        recordDeliverables(run, motion, range, deliverables);
        // The social copies are reframed from the plain MP4 among the deliverables just recorded.
        if (!run.clipSocialFormats.empty())
            writeClipSocialSizes(run, motion, baseName, range, deliverables);
    }
    // A stop that comes after the last motion, or while every motion was skipped for length, still
    // ends the pass here.
    run.throwIfCancelled();
}

} // namespace quillmark::MediaExporter
