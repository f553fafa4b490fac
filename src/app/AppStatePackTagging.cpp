// The tagging pass after a pack job (collected on a worker from copies of the
// project's lists, merged only while it is the newest pass) and the
// expression scan it restarts.

#include "app/AppState.h"

#include <optional>

#include "analysis/frames/LocalMediaTaggerDeadlines.h"
#include "app/tasks/MainThread.h"
#include "pipeline/TagPassSmileLifts.h"

namespace quillmark {

void AppState::startTaggingPass(const Uuid& projectID) {
    std::uint64_t generation = 0;
    updatePackJob([&](PackJobState& state) { generation = ++state.taggingGeneration; });
    const QuillmarkProject* owner = project(projectID);
    if (owner == nullptr)
        return;
    startExpressionTask(projectID);
    // A pass is never cancelled, only superseded; its worker is stopped only
    // when the model goes.
    attachTasks_.start([this, generation, projectID, frames = owner->frames, motions = owner->motions,
                        people = owner->people, clock = services_.seams.tagClock](std::stop_token stop) {
        std::optional<LocalMediaTagger::TagDeadlines> ownDeadlines;
        if (clock != nullptr)
            ownDeadlines.emplace(*clock);
        AssetTagPass pass =
            collectAssetTags(frames, motions, people,
                             ownDeadlines ? *ownDeadlines : LocalMediaTagger::TagDeadlines::shared(), stop);
        if (stop.stop_requested())
            return;
        postToMain(this, [this, generation, projectID, pass = std::move(pass)] {
            if (packJob_.taggingGeneration != generation || project(projectID) == nullptr)
                return;
            applyTagPass(projectID, pass);
        });
    });
}

void AppState::applyTagPass(const Uuid& projectID, const AssetTagPass& pass) {
    updateProject(projectID, [&](QuillmarkProject& project) { mergeTagPass(project, pass); });
}

void AppState::runExpressionScan(const Uuid& projectID) {
    const QuillmarkProject* owner = project(projectID);
    if (owner == nullptr)
        return;
    std::vector<SmileWork> work = smileWorkList(owner->frames);
    if (work.empty())
        return;
    // The handle drops the measures of a scan that a newer one replaced.
    tasks_.expressionTask.start(
        [work = std::move(work)](const TaskTicket& ticket) {
            return measureSmileLifts(work, ticket.stopToken());
        },
        [this, projectID](std::map<Uuid, double> lifts) {
            if (!lifts.empty() && project(projectID) != nullptr)
                applySmileLifts(projectID, lifts);
        });
}

void AppState::applySmileLifts(const Uuid& projectID, const std::map<Uuid, double>& lifts) {
    updateProject(projectID, [&](QuillmarkProject& project) { quillmark::applySmileLifts(project, lifts); });
}

} // namespace quillmark
