/*
 * Counts the step units that the motion, clip-size and document phases report, for the run's
 * total.
 */
#include "export/pack/PackLaterSteps.h"

namespace quillmark::MediaExporter {

std::int64_t laterPhaseStepCount(const PackExportRun& run) {
    const std::int64_t clipSizes = static_cast<std::int64_t>(run.motions.size()) *
                                   static_cast<std::int64_t>(run.clipSocialFormats.size());
    // With every option on, this is 3 + 1 + 4 + 2 = 10; with none on, it is 3.
    const std::int64_t documents = 3 + (run.options.includeContactSheet ? 1 : 0) +
                                   (run.options.includeTranscript ? 4 : 0) +
                                   (run.options.includeProofs ? 2 : 0);
    return motionStepCount(0, run.motions, run.options) + clipSizes + documents;
}

} // namespace quillmark::MediaExporter
