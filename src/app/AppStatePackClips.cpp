// The clips stage of a pack job: motion candidates planned from the audio
// (topped up from the stills), then, with a master, each clip file cut into
// the job project's cache folder; Skip stops between two clips.

#include "app/AppStatePackStages.h"
#include "app/intake/ClipFileRuns.h"
#include "pipeline/PackAudioChanges.h"

namespace quillmark {

void AppState::PackStageHops::clips(PackRun& run, std::stop_token stop) {
    const PackJobContext& context = run.context;
    hop(stop, [&](AppState& state) {
        state.updateProject(context.projectID,
                            [](QuillmarkProject& project) { planClipMotions(project, true); });
    });
    if (!run.master)
        return;
    const std::filesystem::path readable = work_.readableMaster(*run.master, context.cacheFolder, {}, stop);
    // Ends quietly on a stop; the driver checks the stop before the finish.
    buildClipFiles(model_, context.projectID, readable, true, makeClip_, stop, context.cacheFolder);
}

} // namespace quillmark
