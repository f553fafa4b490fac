#include "export/pack/PackMotionPass.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stop_token>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "export/pack/PackClipSizes.h"
#include "export/pack/PackOrderedPass.h"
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
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (startsWith(name, baseName + ".") || startsWith(name, baseName + "-") ||
            startsWith(name, "." + baseName))
            found.push_back(it->path());
    }
    for (const fs::path& file : found)
        removeQuietly(file);
}

// One motion to write: its place among the run's motions, its range and base name.
struct MotionUnit {
    std::size_t position = 0;
    MotionClipRange range;
    std::string baseName;
};

// What a worker made of one motion.
struct MotionOutcome {
    std::vector<MotionDeliverable> deliverables;
    bool failed = false; // the writer failed; none of the motion's files are left
    ClipSizeCopies copies;
};

// The motions long enough to write, in order.
std::vector<MotionUnit> motionUnits(const PackExportRun& run) {
    std::vector<MotionUnit> units;
    for (std::size_t position = 0; position < run.motions.size(); ++position) {
        const MotionCandidate& motion = run.motions[position];
        const MotionClipRange range = motionClipRange(motion.start, motion.duration, run.masterDuration);
        if (range.length > kShortestPackClipSeconds)
            units.push_back({position, range, motionBaseName(run.filePrefix(), position, range.start)});
    }
    return units;
}

// On a worker: the motion's files, then its clip sizes. Touches no file but
// those of its own base name.
MotionOutcome writeMotion(const PackExportRun& run, const MotionUnit& unit, std::stop_token stop) {
    MotionOutcome outcome;
    try {
        outcome.deliverables = writeMotionDeliverables(
            run.readableMaster, run.motions[unit.position], unit.range.start, unit.range.length,
            run.project.transcript, run.options, unit.baseName, run.clipsMP4Folder, run.clipsGIFFolder, true,
            run.entry.motionWriters, stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& error) {
        // A writer that gave up because the export is stopping ends it;
        // any other failure costs this motion alone.
        checkStop(stop);
        logSkippedUnit(run.clipsMP4Folder / (unit.baseName + ".mp4"), error);
        removeFilesOfBaseName(run.clipsMP4Folder, unit.baseName);
        removeFilesOfBaseName(run.clipsGIFFolder, unit.baseName);
        outcome.failed = true;
        return outcome;
    }
    if (!run.clipSocialFormats.empty())
        outcome.copies = writeClipSizes(run, unit.baseName, outcome.deliverables, stop);
    return outcome;
}

// On the export thread, in the motions' order.
void keepMotion(PackExportRun& run, const MotionUnit& unit, const MotionOutcome& outcome) {
    if (outcome.failed) {
        run.throwIfCancelled();
        ++run.skipped.clips;
        run.reportProgress(std::string(kSkippedClipMessage));
        return;
    }
    const MotionCandidate& motion = run.motions[unit.position];
    for (const MotionDeliverable& deliverable : outcome.deliverables) {
        run.addFile(deliverable.url);
        run.addRecord({.kind = deliverable.kind,
                       .file = relativePath(deliverable.url, run.stagingPath()),
                       .sourceTimestamp = unit.range.start,
                       .duration = unit.range.length,
                       .score = motion.score,
                       .reason = motion.reason,
                       .lyric = motion.lyric,
                       .action = std::nullopt});
        run.reportProgress(deliverable.detail);
    }
    keepClipSizes(run, motion, unit.range, outcome.copies);
}

} // namespace

MotionClipRange motionClipRange(double start, double duration, double masterDuration) {
    const double clampedStart = std::max(0.0, std::min(masterDuration, start));
    return {clampedStart, std::max(0.0, std::min(duration, masterDuration - clampedStart))};
}

std::string motionBaseName(const std::string& prefix, std::size_t position, double start) {
    return fmt::format("{}-motion-{:03d}-{}", prefix, position + 1, timeLabel(start));
}

void writeMotionClips(PackExportRun& run) {
    const std::vector<MotionUnit> units = motionUnits(run);
    writeSideBySide<MotionOutcome>(
        units.size(), run.clipWorkers, run.stop,
        [&run, &units](std::size_t index, std::stop_token stop) {
            return writeMotion(run, units[index], stop);
        },
        [&run, &units](std::size_t index, MotionOutcome outcome) {
            keepMotion(run, units[index], outcome);
            // Later motions may be written already; a stop keeps them out.
            run.throwIfCancelled();
        });
    run.throwIfCancelled();
}

} // namespace quillmark::MediaExporter
