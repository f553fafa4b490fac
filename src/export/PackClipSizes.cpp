/*
 * One exported motion's plain MP4 is reframed into each clip social format of the run, one folder
 * per format stem under Social in the clips folder. writeClipSize writes, records and reports a
 * single copy and deletes its partial output on any throw. writeClipSocialSizes walks the formats
 * in order: a Cancelled passes straight through, while the first ordinary failure becomes a
 * skipped-clip report and ends that motion's copies.
 */
#include "export/PackClipSizes.h"

#include <exception>
#include <filesystem>

#include "export/PackResult.h"
#include "model/SocialFormat.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"

namespace quillmark::MediaExporter {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSocialFolderName = "Social";

// One copy, written and recorded; a failure removes what it left at `copy`.
void writeClipSize(PackExportRun& run, const MotionCandidate& motion, const fs::path& source,
                   const std::string& baseName, const MotionClipRange& range, SocialFormat format) {
    const fs::path folder = run.folder(PackFolder::clips) / kSocialFolderName / fileStem(format);
    const fs::path copy = folder / (baseName + ".mp4");
    try {
        fs::create_directories(folder);
        // The reframe gets run.stop so a long copy can end early; whatever it throws, the file at
        // copy is removed before rethrowing.
        run.entry.reframeClip(source, copy, pixelWidth(format), pixelHeight(format), run.stop);
    } catch (...) {
        removeQuietly(copy);
        throw;
    }
    // The file is added and recorded only after the reframe returned, so no record names a copy
    // that was removed.
    run.addFile(copy);
    run.addRecord({.kind = "motion_" + slug(format),
                   .file = relativePath(copy, run.stagingPath()),
                   .sourceTimestamp = range.start,
                   .duration = range.length,
                   .score = motion.score,
                   .reason = std::string(title(format)) + " " + sizeLabel(format),
                   .lyric = motion.lyric,
                   .action = std::nullopt});
    run.reportProgress("Writing " + std::string(title(format)) + " clip");
}

} // namespace

void writeClipSocialSizes(PackExportRun& run, const MotionCandidate& motion, const std::string& baseName,
                          const MotionClipRange& range, const std::vector<MotionDeliverable>& deliverables) {
    const std::optional<MotionDeliverable> source = primaryMP4(deliverables);
    if (!source)
        return; // the writer made no plain MP4, so there is nothing to reframe
    for (const SocialFormat format : run.clipSocialFormats) {
        run.throwIfCancelled();
        try {
            writeClipSize(run, motion, source->url, baseName, range, format);
        } catch (const Cancelled&) {
            throw;
        } catch (const std::exception&) {
            // A failure that came from a stop in progress leaves as Cancelled here instead of
            // being reported as a skipped clip.
            run.throwIfCancelled();
            run.reportProgress(std::string(kSkippedClipMessage));
            return;
        }
    }
}

} // namespace quillmark::MediaExporter
