#pragma once

// The clip social sizes of one exported motion: its plain MP4 reframed to
// each video format of the run, one folder per format under "Social" in the
// clips folder. A worker writes the copies of its motion; the export thread
// then records and reports them in the pack's order.

#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "export/clips/MotionDeliverables.h"
#include "export/pack/PackExportRun.h"
#include "export/pack/PackMotionPass.h"
#include "model/MotionCandidate.h"
#include "model/SocialFormat.h"

namespace quillmark::MediaExporter {

// The report of a motion whose files or copies could not all be written.
inline constexpr std::string_view kSkippedClipMessage = "Skipped a clip that could not be copied";

// The copies written of one motion, in the order of `run.clipSocialFormats`,
// and how the copies ended.
struct ClipSizeCopies {
    struct Copy {
        SocialFormat format;
        std::filesystem::path file;
    };
    enum class End { complete, failed, stopped };
    std::vector<Copy> written;
    End end = End::complete;
    // Formats left without a copy when the copies failed: the failed one and those after it.
    std::int64_t skipped = 0;
};

// Writes a copy for every format of `run.clipSocialFormats`, in order, from
// the plain MP4 among `deliverables` (none without one). The first copy that
// fails is removed and ends the copies, as does a stop; copies written
// before stay. Reads `run` only, so it runs on a worker.
ClipSizeCopies writeClipSizes(const PackExportRun& run, const std::string& baseName,
                              const std::vector<MotionDeliverable>& deliverables, std::stop_token stop);

// On the export thread: adds, records and reports each copy written; a
// failed copy is reported as a skipped clip, a stopped one throws Cancelled,
// as does a stop of the run before a copy is recorded.
void keepClipSizes(PackExportRun& run, const MotionCandidate& motion, const MotionClipRange& range,
                   const ClipSizeCopies& copies);

} // namespace quillmark::MediaExporter
