#pragma once

// The progress units the phases after the print pass reserve in the export's
// step total: the motion clips, their clip social sizes and the documents.
// The stems and the verticals reserve none.

#include <cstdint>

#include "export/pack/PackExportRun.h"

namespace quillmark::MediaExporter {

// motionStepCount over the run's motions, plus one unit per motion and clip
// format, plus 3 for the manifests and delivery notes, 1 for the contact
// sheet, 4 for the transcript and action map and 2 for the proof gallery,
// each as the options ask. Reads `motions`, `options` and `clipSocialFormats`.
std::int64_t laterPhaseStepCount(const PackExportRun& run);

} // namespace quillmark::MediaExporter
