// The review filters and focus of the model.

#include "app/AppState.h"
#include "app/actions/ViewDownloadPlan.h"

namespace quillmark {

std::vector<CandidateFrame> AppState::visibleFrames(const std::vector<CandidateFrame>& frames) const {
    const QuillmarkProject* project = selectedProject();
    static const std::vector<NamedPerson> nobody;
    return filterFrames(frames, review_.libraryQuery, review_.showFreshOnly,
                        project ? project->people : nobody);
}

std::vector<MotionCandidate> AppState::visibleMotions(const std::vector<MotionCandidate>& motions) const {
    const QuillmarkProject* project = selectedProject();
    static const std::vector<NamedPerson> nobody;
    static const std::vector<CandidateFrame> noStills;
    return filterMotions(motions, review_.libraryQuery, review_.showFreshOnly,
                         project ? project->people : nobody, project ? project->frames : noStills);
}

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

} // namespace quillmark
