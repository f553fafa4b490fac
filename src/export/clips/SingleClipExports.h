#pragma once

// Clips of one motion written outside the content pack: a master-sized clip
// to a file the user chose, and everything a clip export plan asks for.
// (The motion clip cache, cachedMotionClip, is declared in MediaExporter.h.)

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "model/ClipExportPlan.h"
#include "model/ExportOptions.h"
#include "model/MotionCandidate.h"
#include "model/SocialFormat.h"
#include "model/Transcript.h"

namespace quillmark::MediaExporter {

// One range of the master, read as it is (no readable copy made), as a
// master-sized MP4 at `to`; the range is clamped by clampedClipRange. Throws
// the file system's error when the folder of `to` cannot be made, and what
// exportMasterSizedClip throws (which leaves no file at `to`).
void exportHighResolutionClip(const std::filesystem::path& master, double start, double duration,
                              const std::filesystem::path& to, std::stop_token stop = {});

// The writers a planned clip export calls.
struct PlannedClipWriters {
    // The motion deliverables (MP4, GIF and their lyric versions) into
    // `folder`, without reusing a cached clip; the files written, in order.
    std::function<std::vector<std::filesystem::path>(
        const std::filesystem::path& master, const MotionCandidate& motion, double start, double duration,
        const std::vector<TranscriptSegment>& transcript, const ExportOptions& options,
        const std::string& baseName, const std::filesystem::path& folder, std::stop_token stop)>
        deliverables;
    // The social-size copies of a clip file, flat in `folder`; the files written.
    std::function<std::vector<std::filesystem::path>(
        const std::filesystem::path& clip, const std::vector<SocialFormat>& formats,
        const std::filesystem::path& folder, const std::string& baseName, std::stop_token stop)>
        socialClipSizes;

    // writeMotionDeliverables with motionWriters(), and writeSocialClipSizes with reframeClip.
    static PlannedClipWriters standard();
};

// What one clip export plan asks for, into the folder of `to` (whose name
// without extension is the base name). Throws clipExportFailed "Export plan
// is not bound to this clip." for another motion's plan (before anything is
// made), the file system's error when the folder cannot be made, and the
// writers' errors (files written before stay). A hidden scratch source for
// the social sizes is removed on every exit.
std::vector<std::filesystem::path>
exportPlannedClip(const std::filesystem::path& master, const MotionCandidate& motion,
                  const std::vector<TranscriptSegment>& transcript, const ExportOptions& options,
                  const std::filesystem::path& to, const ClipExportPlan& plan,
                  const std::optional<std::filesystem::path>& cacheFolder,
                  const PlannedClipWriters& writers = PlannedClipWriters::standard(),
                  std::stop_token stop = {});

} // namespace quillmark::MediaExporter
