/*
 * Exports clips of one motion outside the content pack. exportHighResolutionClip clamps a range
 * and cuts a master-sized clip directly from the master. exportPlannedClip checks that the plan
 * belongs to the motion, tries to get a readable copy of the master, then calls the deliverables
 * writer for MP4 and GIF and the social-sizes writer after it. The social copies are made from a
 * plain MP4 among the deliverables, or from a hidden scratch clip when none was written.
 * PlannedClipWriters lets a caller replace both writer steps, and standard() wires in the real
 * ones.
 */
#include "export/clips/SingleClipExports.h"

#include <algorithm>
#include <cctype>

#include "export/clips/ClipRange.h"
#include "export/clips/MasterSizedClip.h"
#include "export/clips/MediaExporterError.h"
#include "export/clips/MotionDeliverables.h"
#include "export/clips/SocialSizes.h"
#include "ingest/MasterPreparation.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ScratchFile.h"

namespace quillmark::MediaExporter {

namespace {

// Lowercases so that an extension such as ".MP4" still matches ".mp4"; the cast through unsigned
// char keeps std::tolower defined for bytes above 127.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

PlannedClipWriters PlannedClipWriters::standard() {
    PlannedClipWriters writers;
    // Returns only the path of each written deliverable, in the order the writer gives them.
    writers.deliverables = [](const std::filesystem::path& master, const MotionCandidate& motion,
                              double start, double duration, const std::vector<TranscriptSegment>& transcript,
                              const ExportOptions& options, const std::string& baseName,
                              const std::filesystem::path& folder, std::stop_token stop) {
        std::vector<std::filesystem::path> files;
        for (const MotionDeliverable& written :
             writeMotionDeliverables(master, motion, start, duration, transcript, options, baseName, folder,
                                     folder, false, motionWriters(), std::move(stop)))
            files.push_back(written.url);
        return files;
    };
    writers.socialClipSizes = [](const std::filesystem::path& clip, const std::vector<SocialFormat>& formats,
                                 const std::filesystem::path& folder, const std::string& baseName,
                                 std::stop_token stop) {
        // Passes false for subfolders, so the social files land flat in the folder.
        return writeSocialClipSizes(clip, formats, folder, baseName, false, std::move(stop));
    };
    return writers;
}

void exportHighResolutionClip(const std::filesystem::path& master, double start, double duration,
                              const std::filesystem::path& to, std::stop_token stop) {
    std::filesystem::create_directories(to.parent_path());
    exportMasterSizedClip(master, clampedClipRange(start, duration), to, std::move(stop));
}

std::vector<std::filesystem::path>
exportPlannedClip(const std::filesystem::path& master, const MotionCandidate& motion,
                  const std::vector<TranscriptSegment>& transcript, const ExportOptions& options,
                  const std::filesystem::path& to, const ClipExportPlan& plan,
                  const std::optional<std::filesystem::path>& cacheFolder, const PlannedClipWriters& writers,
                  std::stop_token stop) {
    // Checked before any folder is created, so a wrong plan leaves nothing behind.
    if (plan.motionID != motion.id)
        throw MediaExporterError::clipExportFailed("Export plan is not bound to this clip.");
    const std::filesystem::path folder = to.parent_path();
    std::filesystem::create_directories(folder);
    // For "/out/Chorus.mp4" the base name is "Chorus" and the folder is "/out".
    const std::string baseName = to.stem().string();
    const ClipTimeRange range = clampedClipRange(plan.start, plan.duration);
    MotionCandidate working = motion;
    working.filePath.clear(); // a cached clip is never reused here
    // The plan's clamped range replaces the motion's own start and duration.
    working.start = range.start;
    working.duration = range.duration;

    std::filesystem::path readable = master;
    // Cancelled is caught first and rethrown, so a stop ends the export instead of falling through
    // to the master.
    try {
        readable = MasterOpen::readableURL(master, cacheFolder, {}, MasterOpen::Converters::standard(), stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        // The master itself is read when no readable copy can be made.
    }

    std::vector<std::filesystem::path> files;
    // Deliverables are written only when the plan asks for an MP4 or a GIF. The copy of options
    // takes those two flags from the plan and leaves every other option as it was.
    if (plan.includeSourceMP4 || plan.includeGIF) {
        ExportOptions chosen = options;
        chosen.includeMP4 = plan.includeSourceMP4;
        chosen.includeGIF = plan.includeGIF;
        files = writers.deliverables(readable, working, range.start, range.duration, transcript, chosen,
                                     baseName, folder, stop);
    }
    if (!plan.socialFormats.empty()) {
        std::optional<std::filesystem::path> source;
        // The first MP4 whose name lacks "-lyrics" is used: "Chorus.MP4" qualifies, while
        // "Chorus-lyrics.mp4" is passed over.
        for (const std::filesystem::path& file : files)
            if (lowered(file.extension().string()) == ".mp4" &&
                file.filename().string().find("-lyrics") == std::string::npos) {
                source = file;
                break;
            }
        std::optional<ScratchFile> scratch;
        // When there is no such MP4 (for example with a GIF-only plan), a hidden master-sized cut
        // is made. The scratch guard is in place before the cut is written.
        if (!source) {
            source = folder / ("." + baseName + "-social-source.mp4");
            scratch.emplace(*source);
            exportMasterSizedClip(readable, range, *source, stop);
        }
        const std::vector<std::filesystem::path> sizes =
            writers.socialClipSizes(*source, plan.socialFormats, folder, baseName, stop);
        // Social copies are listed after the deliverables.
        files.insert(files.end(), sizes.begin(), sizes.end());
    }
    return files;
}

} // namespace quillmark::MediaExporter
