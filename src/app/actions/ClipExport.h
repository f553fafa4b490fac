#pragma once

// One motion clip written where the user chose, in the forms asked for: its
// suggested file name, the request captured from its project, the texts of
// the status line and the worker side of the write.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "export/clips/SingleClipExports.h"
#include "model/ClipExportPlan.h"
#include "model/ExportOptions.h"
#include "model/MotionCandidate.h"
#include "model/QuillmarkProject.h"
#include "model/Transcript.h"

namespace quillmark {

// The scalar as one character when `allowed` holds for it, else "-".
std::string fileSafeCharacter(char32_t scalar, const std::function<bool(char32_t)>& allowed);

// "cafe--co-motion-01-23.mp4": the artist (else the title; "clip" without a
// project) folded, each scalar that is not a letter, digit, "-" or "_" made
// "-", "--" folded once from the left, trimmed of "-"; then "-motion-", the
// plan's (else the clip's) start as minutes and seconds, and the ending the
// plan asks for (".gif", "-<size>.mp4" or ".mp4").
std::string clipFileName(const QuillmarkProject* project, const MotionCandidate& motion,
                         const std::optional<ClipExportPlan>& plan);

// What a clip export captures when it is asked for.
struct ClipExportRequest {
    Uuid projectID;
    std::string suggestedName;
    bool gifOnly = false;
    bool sourceOnly = false;
    std::vector<std::uint8_t> masterGrant;
    MotionCandidate motion;
    std::vector<TranscriptSegment> transcript;
    ExportOptions options;
    ClipExportPlan plan;
    std::filesystem::path cacheFolder;
};

// The request for one clip of a project that has a master.
ClipExportRequest clipExportRequest(const QuillmarkProject& project, const MotionCandidate& motion,
                                    const ClipExportKindSet& kinds, const ExportOptions& options,
                                    const std::filesystem::path& cacheFolder);

// "Writing high-resolution clip" for the source MP4 alone, else
// "Writing selected clip formats".
std::string clipWritingText(const ClipExportRequest& request);

// "Clip saved to <name>." for fewer than two files, else
// "Saved <n> clip files next to <name>.".
std::string clipSavedText(std::size_t count, const std::filesystem::path& destination);

// Writes the plan next to `destination` with the master opened through the
// request's grant; the files written. Throws the grant's and the writers'
// errors. Runs on a worker.
std::vector<std::filesystem::path> writeClipExport(
    const ClipExportRequest& request, const std::filesystem::path& destination, std::stop_token stop,
    const MediaExporter::PlannedClipWriters& writers = MediaExporter::PlannedClipWriters::standard());

} // namespace quillmark
