// The last stage of a pack job as the driver runs it: the hand-over to the
// finish (which applies the job, writes the summary note and clears the stem
// notice), then the end of the run.

#include "app/pack/PackStageHops.h"

namespace quillmark {

void PackJobController::PackStageHops::finish(PackRun& run, std::stop_token stop) {
    const PackJobContext& context = run.context;
    hop(stop, [&](PackJobController& pack) {
        pack.finishPackJob(context.job, context.projectID, context.songOnly);
        pack.endPackJob(context.serial);
    });
}

} // namespace quillmark
