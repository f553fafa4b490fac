// The social versions of the selected project and the keep state of its
// stills: undoable toggles and the re-cut of one version.

#include "app/AppState.h"

#include <algorithm>

#include <QUndoCommand>

#include "social/SocialVersionEdits.h"
#include "social/SocialViewRules.h"

namespace quillmark {

namespace {

// Linear search by id. It returns null when no item matches, or a pointer into the vector that
// holds only until the vector changes.
template <class Item> Item* findItem(std::vector<Item>& items, const Uuid& id) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

// Each toggle is its own inverse, so undo and redo run it again.
class SocialUndoToggle final : public QUndoCommand {
  public:
    // version true toggles a social version's keep mark; false toggles a still's selection.
    SocialUndoToggle(AppState& model, Uuid id, bool version) : model_(model), id_(id), version_(version) {}

    // A still's reject also takes its hero mark: undo puts both marks back.
    void redo() override {
        // Only a still toggle saves its marks, each time before it runs. Rejecting a still also
        // clears its hero mark, and a second toggle would not bring that back.
        if (!version_)
            before_ = model_.stillMarks(id_);
        run();
    }
    void undo() override {
        // With saved marks, undo restores both marks instead of toggling again; a version toggle
        // is simply run a second time.
        if (before_)
            model_.restoreStillMarks(id_, *before_);
        else
            run();
    }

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
    // Stays empty for version toggles. For stills it holds what stillMarks returned just before
    // the last redo.
    std::optional<std::pair<bool, bool>> before_;
};

void AppState::toggleSocialVersion(const Uuid& id) {
    // The toggle goes through undoManager_ as a command rather than straight to
    // applySocialVersionToggle, so it can be undone.
    undoManager_.push(new SocialUndoToggle(*this, id, true));
}

void AppState::toggleFrame(const Uuid& id) {
    undoManager_.push(new SocialUndoToggle(*this, id, false));
}

void AppState::applySocialVersionToggle(const Uuid& id) {
    // The undo token is bumped and announced before the project changes, even when no version has
    // the id.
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
        // Toggling a still also moves the review focus onto it.
        review.reviewFocusID = id;
    });
    emit undoTokenChanged();
    updateSelectedProject([&](QuillmarkProject& project) {
        if (CandidateFrame* frame = findItem(project.frames, id)) {
            frame->isSelected = !frame->isSelected;
            // Deselecting a still drops its hero mark; selecting it again leaves hero off.
            if (!frame->isSelected)
                frame->isHero = false;
        }
    });
}

std::vector<SocialVersion> AppState::visibleSocialVersions(const std::vector<SocialVersion>& versions) const {
    const QuillmarkProject* project = selectedProject();
    // The static empty list gives filterSocialVersions a valid reference when no project is
    // selected.
    static const std::vector<CandidateFrame> noStills;
    return filterSocialVersions(versions, review_.libraryQuery, review_.showFreshOnly,
                                project ? project->frames : noStills);
}

void AppState::recutSocialVersion(const Uuid& id) {
    // The qualified name calls the free function of the same name, not this member, so there is no
    // recursion.
    updateSelectedProject([&](QuillmarkProject& project) { quillmark::recutSocialVersion(project, id); });
}

} // namespace quillmark
