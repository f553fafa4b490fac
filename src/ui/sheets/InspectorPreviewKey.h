#pragma once

// What one run of the still inspector's preview job depends on: a change of
// the key restarts the job, anything else leaves it running.

#include <string>

#include "model/CandidateFrame.h"
#include "model/ExportOptions.h"

namespace quillmark {

// Original while the creative upscale is chosen, else the export's engine.
StillUpscale inspectorPreviewEngine(const ExportOptions& options, bool creativeSelected);

// The strength is keyed in whole percent, so the slider restarts the job
// only at each whole-percent step.
std::string inspectorPreviewKey(const CandidateFrame& still, const ExportOptions& options, bool fillsWindow,
                                bool creativeSelected);

} // namespace quillmark
