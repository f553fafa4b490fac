// The finish of a pack job: the job applied to its project, the summary note
// and the tagging pass that follows it.

#include "analysis/audio/VocalStemSplitter.h"
#include "app/ProjectStore.h"
#include "app/pack/PackJobController.h"
#include "app/tasks/MainThread.h"
#include "pipeline/ApplyPackJob.h"
#include "pipeline/PackFinish.h"

namespace quillmark {

void PackJobController::finishPackJob(const PackJob& job, const Uuid& projectID, bool songOnly) {
    store_.updateProject(
        projectID, [&](QuillmarkProject& project) { applyPackJob(project, job); }, ProjectSave::now);
    const QuillmarkProject* finished = store_.project(projectID);
    const bool usableStems = finished != nullptr && finished->hasUsableStems(VocalStemSplitter::fileChecks());
    const PackFinishNote note = packFinishNote(job, finished, songOnly, usableStems, state_.stemSplitNotice);
    if (note.clearsFreshFilter)
        bridges_.showAllItems();
    store_.setStatus(note.statusMessage);
    updatePackJob([](PackJobState& state) { state.stemSplitNotice.reset(); });
    // The pass runs beside the finished job: the job ends without it.
    postToMain(this, [this, projectID] { startTaggingPass(projectID); });
}

} // namespace quillmark
