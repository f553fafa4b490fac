// The finish of a pack job: the job applied to its project, the summary note
// and the tagging pass that follows it.

#include "app/AppState.h"

#include "analysis/audio/VocalStemSplitter.h"
#include "app/tasks/MainThread.h"
#include "pipeline/ApplyPackJob.h"
#include "pipeline/PackFinish.h"

namespace quillmark {

void AppState::finishPackJob(const PackJob& job, const Uuid& projectID, bool songOnly) {
    updateProject(projectID, [&](QuillmarkProject& project) { applyPackJob(project, job); });
    const QuillmarkProject* finished = project(projectID);
    const bool usableStems = finished != nullptr && finished->hasUsableStems(VocalStemSplitter::fileChecks());
    const PackFinishNote note =
        packFinishNote(job, finished, songOnly, usableStems, packJob_.stemSplitNotice);
    if (note.clearsFreshFilter)
        updateReview([](ReviewState& review) { review.showFreshOnly = false; });
    setStatusMessage(note.statusMessage);
    updatePackJob([](PackJobState& state) { state.stemSplitNotice.reset(); });
    // The pass runs beside the finished job: the job ends without it.
    postToMain(this, [this, projectID] { startTaggingPass(projectID); });
}

} // namespace quillmark
