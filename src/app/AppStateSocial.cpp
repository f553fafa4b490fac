// The social versions of the selected project and the keep state of its
// stills: undoable toggles, the re-cut of one version and the export of the
// kept versions as verticals.

#include "app/AppState.h"

#include <algorithm>

#include <QUndoCommand>
#include <fmt/format.h>

#include "app/actions/SocialExport.h"
#include "app/folders/FolderActions.h"
#include "platform/foundation/Cancelled.h"
#include "social/SocialComposerError.h"
#include "social/SocialVersionEdits.h"
#include "social/SocialViewRules.h"

namespace quillmark {

namespace {

template <class Item> Item* findItem(std::vector<Item>& items, const Uuid& id) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

// Each toggle is its own inverse, so undo and redo run it again.
class SocialUndoToggle final : public QUndoCommand {
  public:
    SocialUndoToggle(AppState& model, Uuid id, bool version) : model_(model), id_(id), version_(version) {}

    void redo() override { run(); }
    void undo() override { run(); }

  private:
    void run() {
        if (version_)
            model_.applySocialVersionToggle(id_);
        else
            model_.applyFrameToggle(id_);
    }

    AppState& model_;
    Uuid id_;
    bool version_;
};

void AppState::toggleSocialVersion(const Uuid& id) {
    undoManager_.push(new SocialUndoToggle(*this, id, true));
}

void AppState::toggleFrame(const Uuid& id) {
    undoManager_.push(new SocialUndoToggle(*this, id, false));
}

void AppState::applySocialVersionToggle(const Uuid& id) {
    updateReview([](ReviewState& review) { ++review.undoToken; });
    emit undoTokenChanged();
    updateSelectedProject([&](QuillmarkProject& project) {
        if (SocialVersion* version = findItem(project.socialVersions, id))
            version->isKept = !version->isKept;
    });
}

void AppState::applyFrameToggle(const Uuid& id) {
    updateReview([&](ReviewState& review) {
        ++review.undoToken;
        review.reviewFocusID = id;
    });
    emit undoTokenChanged();
    updateSelectedProject([&](QuillmarkProject& project) {
        if (CandidateFrame* frame = findItem(project.frames, id)) {
            frame->isSelected = !frame->isSelected;
            if (!frame->isSelected)
                frame->isHero = false;
        }
    });
}

std::vector<SocialVersion> AppState::visibleSocialVersions(const std::vector<SocialVersion>& versions) const {
    const QuillmarkProject* project = selectedProject();
    static const std::vector<CandidateFrame> noStills;
    return filterSocialVersions(versions, review_.libraryQuery, review_.showFreshOnly,
                                project ? project->frames : noStills);
}

void AppState::recutSocialVersion(const Uuid& id) {
    updateSelectedProject([&](QuillmarkProject& project) { quillmark::recutSocialVersion(project, id); });
}

void AppState::exportSocialVersions() {
    folders_->ensureProjectExportFolder();
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr || !project->sourceBookmark || !project->outputBookmark) {
        setStatusMessage("Choose a visual source and an export folder.");
        return;
    }
    SocialExportInputs inputs = socialExportInputs(*project);
    if (inputs.kept.empty()) {
        setStatusMessage("Keep at least one social version.");
        return;
    }
    const Uuid projectID = project->id;
    const std::size_t count = inputs.kept.size();
    // The project captured here is the one marked, whatever is selected later.
    updateProject(projectID, [](QuillmarkProject& exported) {
        exported.phase = JobPhase::exporting;
        exported.progress = 0;
    });
    tasks_.activeTask.start(
        [this, inputs = std::move(inputs), render = services_.engines.writeSocialVersion,
         projectID](const TaskTicket& ticket) {
            try {
                if (!render)
                    throw SocialComposerError::cannotWrite();
                return writeSocialVersions(
                    inputs, render,
                    [&](double fraction) {
                        ticket.post([this, fraction, projectID] { setProgress(fraction, projectID); });
                    },
                    ticket.stopToken());
            } catch (const Cancelled&) {
                // A cancelled task's results are dropped by its handle, so the
                // cancellation is told here; a task that replaced this one
                // marks the project itself.
                postToMain(this, [this, projectID] {
                    if (!tasks_.activeTask.isActive())
                        markSocialExportCancelled(projectID);
                });
                throw;
            }
        },
        [this, projectID, count](const std::filesystem::path& folder) {
            finishSocialExport(projectID, folder, count);
        },
        [this, projectID](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const Cancelled&) {
                markSocialExportCancelled(projectID);
            } catch (const std::exception& failure) {
                showError(failure, projectID);
            }
        });
}

void AppState::finishSocialExport(const Uuid& projectID, const std::filesystem::path& folder,
                                  std::size_t count) {
    updateProject(projectID, [&](QuillmarkProject& project) { markExported(project, folder); });
    setStatusMessage(fmt::format("Exported {} vertical MP4s.", count));
    folders_->reveal(std::vector<std::filesystem::path>{folder});
}

void AppState::markSocialExportCancelled(const Uuid& projectID) {
    updateProject(projectID, [](QuillmarkProject& project) { project.phase = JobPhase::cancelled; });
}

} // namespace quillmark
