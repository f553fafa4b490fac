#pragma once

// A still's finished picture that is already on disk (its creative upscale
// or one of its finished versions) written where the user chose: the
// suggested names, the copy-or-re-encode rule and the job of the copy.

#include <filesystem>
#include <string>

#include "model/CandidateFrame.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"
#include "stills/pictures/FinishedExports.h"

namespace quillmark {

// "nova-creative-1m05s-auto-3840x2160.jpg": the creative picture's name with
// the engine part left out.
std::string creativeUpscaleName(const QuillmarkProject& project, const CandidateFrame& frame,
                                StillFormat format, int width, int height);

// The name of one finished version: labelled "saved", "creative" or, for a
// hero's original, "hero"; a local upscale carries its engine; only the
// creative one drops "-original-".
std::string savedVersionName(const QuillmarkProject& project, const StillPixels::FinishedExport& version,
                             const CandidateFrame& frame, StillFormat format);

// A JPEG source wanted as JPEG is copied byte for byte; anything else is
// decoded (MediaExporterError::cannotCreateImage when it does not) and
// written in the wanted format. Either way the destination is replaced only
// once the new file is complete.
void copyOrWriteStill(const std::filesystem::path& from, const std::filesystem::path& to, bool png);

// What the copy of one finished picture captures.
struct StillCopyJob {
    std::filesystem::path source;
    std::string suggestedName;
    StillFormat format = StillFormat::jpeg;
    std::string title;     // shown in the texts ("Creative upscale", a version's title)
    bool reencode = false; // the creative picture is always encoded again, never copied
};

// "Writing creative upscale" or "Writing <title>".
std::string stillCopyWritingText(const StillCopyJob& job);
// "<title> saved to <name>."
std::string stillCopySavedText(const StillCopyJob& job, const std::filesystem::path& destination);

// Writes the job's picture to `destination`. Runs on a worker.
void writeStillCopy(const StillCopyJob& job, const std::filesystem::path& destination);

} // namespace quillmark
