// The tagging pass after a pack job (collected on a worker from copies of the
// project's lists, merged only while it is the newest pass) and the
// expression scan it restarts.

#include <optional>

#include "analysis/frames/LocalMediaTaggerDeadlines.h"
#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/pack/PackJobController.h"
#include "app/tasks/MainThread.h"
#include "pipeline/TagPassSmileLifts.h"

namespace quillmark {

void PackJobController::startTaggingPass(const Uuid& projectID) {
    std::uint64_t generation = 0;
    updatePackJob([&](PackJobState& state) { generation = ++state.taggingGeneration; });
    const QuillmarkProject* owner = store_.project(projectID);
    if (owner == nullptr)
        return;
    startExpressionTask(projectID);
    // A pass is never cancelled, only superseded; its worker is stopped only
    // when the pack goes or the model quits.
    workers_.start([this, generation, projectID, frames = owner->frames, motions = owner->motions,
                    people = owner->people, clock = store_.services().seams.tagClock](std::stop_token stop) {
        std::optional<LocalMediaTagger::TagDeadlines> ownDeadlines;
        if (clock != nullptr)
            ownDeadlines.emplace(*clock);
        AssetTagPass pass =
            collectAssetTags(frames, motions, people,
                             ownDeadlines ? *ownDeadlines : LocalMediaTagger::TagDeadlines::shared(), stop);
        if (stop.stop_requested())
            return;
        postToMain(this, [this, generation, projectID, pass = std::move(pass)] {
            if (state_.taggingGeneration != generation || store_.project(projectID) == nullptr)
                return;
            applyTagPass(projectID, pass);
        });
    });
}

void PackJobController::applyTagPass(const Uuid& projectID, const AssetTagPass& pass) {
    store_.updateProject(
        projectID, [&](QuillmarkProject& project) { mergeTagPass(project, pass); }, ProjectSave::now);
}

void PackJobController::startExpressionTask(const std::optional<Uuid>& projectID) {
    const auto id = projectID ? projectID : store_.selectedProjectID();
    if (!id)
        return;
    tasks_.expressionTask.cancel();
    if (const auto& scan = store_.services().engines.expressionScan)
        scan(*this, *id);
}

void PackJobController::runExpressionScan(const Uuid& projectID) {
    const QuillmarkProject* owner = store_.project(projectID);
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
            if (!lifts.empty() && store_.project(projectID) != nullptr)
                applySmileLifts(projectID, lifts);
        });
}

void PackJobController::applySmileLifts(const Uuid& projectID, const std::map<Uuid, double>& lifts) {
    store_.updateProject(
        projectID, [&](QuillmarkProject& project) { quillmark::applySmileLifts(project, lifts); },
        ProjectSave::now);
}

} // namespace quillmark
