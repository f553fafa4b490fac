// The clips stage of a pack job: motion candidates planned from the audio
// (topped up from the stills), then, with a master, each clip file cut into
// the job project's cache folder; Skip stops between two clips.

#include "app/ProjectStore.h"
#include "app/pack/PackStageHops.h"
#include "pipeline/PackAudioChanges.h"

namespace quillmark {

void PackJobController::PackStageHops::clips(PackRun& run, std::stop_token stop) {
    const PackJobContext& context = run.context;
    hop(stop, [&](PackJobController& pack) {
        pack.store_.updateProject(
            context.projectID, [](QuillmarkProject& project) { planClipMotions(project, true); },
            ProjectSave::now);
    });
    if (!run.master)
        return;
    const std::filesystem::path readable = work_.readableMaster(*run.master, context.cacheFolder, {}, stop);
    // Ends quietly on a stop; the driver checks the stop before the finish.
    cutClipFiles_(context.projectID, readable, context.cacheFolder, stop);
}

} // namespace quillmark
