// The review filters and focus of the model.

#include "app/AppState.h"
#include "app/actions/ViewDownloadPlan.h"

#include <algorithm>

namespace quillmark {

// With no project selected, an empty static list of people is passed, so the reference stays valid
// after return.
std::vector<CandidateFrame> AppState::visibleFrames(const std::vector<CandidateFrame>& frames) const {
    const QuillmarkProject* project = selectedProject();
    static const std::vector<NamedPerson> nobody;
    return filterFrames(frames, review_.libraryQuery, review_.showFreshOnly,
                        project ? project->people : nobody);
}

// Motions are filtered against the people and also the project's stills; both fall back to empty
// static lists.
std::vector<MotionCandidate> AppState::visibleMotions(const std::vector<MotionCandidate>& motions) const {
    const QuillmarkProject* project = selectedProject();
    static const std::vector<NamedPerson> nobody;
    static const std::vector<CandidateFrame> noStills;
    return filterMotions(motions, review_.libraryQuery, review_.showFreshOnly,
                         project ? project->people : nobody, project ? project->frames : noStills);
}

// This setter and the two below write only on a real change, so an equal value triggers no review
// update.
void AppState::setLibraryQuery(const std::string& query) {
    if (review_.libraryQuery != query)
        updateReview([&](ReviewState& review) { review.libraryQuery = query; });
}

void AppState::setShowFreshOnly(bool freshOnly) {
    if (review_.showFreshOnly != freshOnly)
        updateReview([&](ReviewState& review) { review.showFreshOnly = freshOnly; });
}

void AppState::setReviewFocusID(const std::optional<Uuid>& id) {
    if (review_.reviewFocusID != id)
        updateReview([&](ReviewState& review) { review.reviewFocusID = id; });
}

// Without a focus nothing happens; an id held by none of the three kinds is ignored too.
void AppState::toggleKeepFocused() {
    if (!review_.reviewFocusID)
        return;
    const Uuid id = *review_.reviewFocusID;
    // Each kind is looked up afresh: the ids of stills, clips and versions
    // never meet, and the first kind that holds the id decides.
    const auto holds = [&](auto member) {
        const QuillmarkProject* project = selectedProject();
        if (project == nullptr)
            return false;
        const auto& items = project->*member;
        return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
    };
    if (holds(&QuillmarkProject::frames))
        toggleFrame(id);
    else if (holds(&QuillmarkProject::motions))
        toggleMotion(id);
    else if (holds(&QuillmarkProject::socialVersions))
        toggleSocialVersion(id);
}

// Only a focused still can be a hero; a focused clip or version is ignored.
void AppState::toggleHeroFocused() {
    if (!review_.reviewFocusID)
        return;
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr)
        return;
    const Uuid id = *review_.reviewFocusID;
    if (std::any_of(project->frames.begin(), project->frames.end(),
                    [&](const CandidateFrame& frame) { return frame.id == id; }))
        toggleHero(id);
}

// The undo token is bumped and the signal emitted so that views re-read the state the undo
// changed. The same happens for redo.
void AppState::undo() {
    if (!undoManager_.canUndo())
        return;
    undoManager_.undo();
    updateReview([](ReviewState& review) { ++review.undoToken; });
    emit undoTokenChanged();
}

void AppState::redo() {
    if (!undoManager_.canRedo())
        return;
    undoManager_.redo();
    updateReview([](ReviewState& review) { ++review.undoToken; });
    emit undoTokenChanged();
}

} // namespace quillmark
