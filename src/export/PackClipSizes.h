#pragma once

// The clip social sizes of one exported motion: its plain MP4 reframed to
// each video format of the run, one folder per format under "Social" in the
// clips folder, each copy recorded and reported as it is written.

#include <string>
#include <string_view>
#include <vector>

#include "export/MotionDeliverables.h"
#include "export/PackExportRun.h"
#include "export/PackMotionPass.h"
#include "model/MotionCandidate.h"

namespace quillmark::MediaExporter {

// The report of a motion whose files or copies could not all be written.
inline constexpr std::string_view kSkippedClipMessage = "Skipped a clip that could not be copied";

// Copies for every format of `run.clipSocialFormats`, in order. The first
// copy that fails is removed, ends the motion's copies and is reported as a
// skipped clip; copies written before it stay. A stop throws Cancelled.
void writeClipSocialSizes(PackExportRun& run, const MotionCandidate& motion, const std::string& baseName,
                          const MotionClipRange& range, const std::vector<MotionDeliverable>& deliverables);

} // namespace quillmark::MediaExporter
