/*
 * Makes and records the social-size copies of one motion's plain MP4. writeClipSizes runs on a
 * worker, only reading the run. It reframes the MP4 once per format into its own path and returns
 * a ClipSizeCopies that says which copies exist and why the loop ended. keepClipSizes is then
 * called on the export thread with that value. It adds and records the written copies in order,
 * then turns the ending into a counted skip or a Cancelled.
 */
#include "export/pack/PackClipSizes.h"

#include <exception>
#include <filesystem>
#include <optional>

#include "export/pack/PackResult.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/QuietFiles.h"

namespace quillmark::MediaExporter {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSocialFolderName = "Social";

// One copy; a failure removes what it left at `copy`.
void writeClipSize(const PackExportRun& run, const fs::path& source, const fs::path& copy,
                   SocialFormat format, std::stop_token stop) {
    // Any exception, Cancelled included, removes the partial file before it is rethrown, so only
    // finished copies are left on disk.
    try {
        fs::create_directories(copy.parent_path());
        run.entry.reframeClip(source, copy, pixelWidth(format), pixelHeight(format), stop);
    } catch (...) {
        removeQuietly(copy);
        throw;
    }
}

} // namespace

ClipSizeCopies writeClipSizes(const PackExportRun& run, const std::string& baseName,
                              const std::vector<MotionDeliverable>& deliverables, std::stop_token stop) {
    ClipSizeCopies copies;
    const std::optional<MotionDeliverable> source = primaryMP4(deliverables);
    if (!source)
        return copies; // the writer made no plain MP4, so there is nothing to reframe
    for (const SocialFormat format : run.clipSocialFormats) {
        // The stop is checked before each format, so no new reframe starts once the export is
        // stopping.
        if (stop.stop_requested()) {
            copies.end = ClipSizeCopies::End::stopped;
            return copies;
        }
        // For example, clips/Social/<format stem>/<baseName>.mp4.
        const fs::path copy =
            run.folder(PackFolder::clips) / kSocialFolderName / fileStem(format) / (baseName + ".mp4");
        try {
            writeClipSize(run, source->url, copy, format, stop);
        } catch (const Cancelled&) {
            copies.end = ClipSizeCopies::End::stopped;
            return copies;
        } catch (const std::exception& error) {
            // A copy that gave up because the export is stopping ends it;
            // any other failure ends this motion's copies alone.
            if (stop.stop_requested()) {
                copies.end = ClipSizeCopies::End::stopped;
                return copies;
            }
            logSkippedUnit(copy, error);
            copies.end = ClipSizeCopies::End::failed;
            // The count covers the failed format and all formats after it. With four formats and
            // one copy written, a failure of the second gives 3.
            copies.skipped = static_cast<std::int64_t>(run.clipSocialFormats.size() - copies.written.size());
            return copies;
        }
        // A copy is listed only after its reframe returned, so `written` never names a removed
        // file.
        copies.written.push_back({format, copy});
    }
    return copies;
}

void keepClipSizes(PackExportRun& run, const MotionCandidate& motion, const MotionClipRange& range,
                   const ClipSizeCopies& copies) {
    for (const ClipSizeCopies::Copy& copy : copies.written) {
        // A stop seen here ends the recording partway through, and the copies already added stay
        // in the run.
        run.throwIfCancelled();
        run.addFile(copy.file);
        run.addRecord({.kind = "motion_" + slug(copy.format),
                       .file = relativePath(copy.file, run.stagingPath()),
                       .sourceTimestamp = range.start,
                       .duration = range.length,
                       .score = motion.score,
                       .reason = std::string(title(copy.format)) + " " + sizeLabel(copy.format),
                       .lyric = motion.lyric,
                       .action = std::nullopt});
        run.reportProgress("Writing " + std::string(title(copy.format)) + " clip");
    }
    switch (copies.end) {
    case ClipSizeCopies::End::complete:
        return;
    case ClipSizeCopies::End::failed:
        // A cancellation of the run takes precedence over counting the skip.
        run.throwIfCancelled();
        run.skipped.clipSizes += copies.skipped;
        run.reportProgress(std::string(kSkippedClipMessage));
        return;
    case ClipSizeCopies::End::stopped:
        // The copies written before the stop have already been recorded above.
        throw Cancelled();
    }
}

} // namespace quillmark::MediaExporter
