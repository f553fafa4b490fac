/*
 * Holds the review's selection on the interface side (tab, focused still, inspectors, grid
 * multi-selection) and keeps it in step with AppState. seen_ is a snapshot from read() of the
 * selected project, desk binding token, focus, still count and phase; each AppState signal
 * compares a fresh read with that snapshot and acts only on what differs. A project switch or a
 * new desk binding token resets the review to the Desk, and while on the Desk new stills or a
 * finished phase move it to the social tab. Focus runs both ways: setSelectedFrameID writes it
 * into the state, and followReview adopts a focus set elsewhere.
 */
#include "ui/review/ReviewSelection.h"

#include <algorithm>

#include "app/AppState.h"
#include "app/actions/GridRangeSelection.h"
#include "ui/review/ReviewOrders.h"

namespace quillmark {

ReviewSelection::ReviewSelection(AppState& state, QObject* parent) : QObject(parent), state_(state) {
    // Taking the first snapshot here means the first signal is compared against the starting
    // state, not against empty values.
    seen_ = read();
    connect(&state_, &AppState::selectionChanged, this, &ReviewSelection::followSelectedProject);
    connect(&state_, &AppState::reviewChanged, this, &ReviewSelection::followReview);
    connect(&state_, &AppState::projectListChanged, this, &ReviewSelection::followProjectContent);
    // Changes to projects other than the selected one are ignored.
    connect(&state_, &AppState::projectChanged, this, [this](const Uuid& id) {
        if (state_.selectedProjectID() == id)
            followProjectContent();
    });
    // The library is put in place with the switch on, so what it brought is
    // taken as seen rather than as news of a run.
    connect(&state_, &AppState::libraryFileChanged, this, [this] {
        const Watched now = read();
        // Only count and phase are updated; projectID stays, so a project switch is still caught
        // by followSelectedProject.
        seen_.stillCount = now.stillCount;
        seen_.phase = now.phase;
    });
}

ReviewSelection::Watched ReviewSelection::read() const {
    Watched now;
    now.projectID = state_.selectedProjectID();
    now.deskBindingToken = state_.review().deskBindingToken;
    now.focus = state_.review().reviewFocusID;
    if (const QuillmarkProject* project = state_.selectedProject()) {
        // Only frames are counted as stills, not motions or versions.
        now.stillCount = project->frames.size();
        now.phase = project->phase;
    }
    return now;
}

void ReviewSelection::followSelectedProject() {
    const Watched now = read();
    if (now.projectID == seen_.projectID)
        return;
    // Another project starts on the Desk: its stills and phase are where it
    // stands, not a run that just delivered.
    seen_.projectID = now.projectID;
    // Desk token and focus are left to followReview, which compares them separately.
    seen_.stillCount = now.stillCount;
    seen_.phase = now.phase;
    resetReview();
}

void ReviewSelection::followReview() {
    const Watched now = read();
    if (now.deskBindingToken != seen_.deskBindingToken) {
        seen_.deskBindingToken = now.deskBindingToken;
        resetReview();
    }
    // Read again after a possible reset, because resetReview clears the focus in the state; the
    // fresh read sees that cleared focus.
    const Watched after = read();
    if (after.focus != seen_.focus) {
        seen_.focus = after.focus;
        // A focus cleared in the state is recorded but does not clear the local selection; only a
        // set focus is adopted, and not when it already matches.
        if (after.focus && after.focus != selectedFrameID_)
            setSelectedFrameID(after.focus);
    }
}

void ReviewSelection::followProjectContent() {
    // A project switch noticed here first is handled as a switch, not as new content.
    if (state_.selectedProjectID() != seen_.projectID) {
        followSelectedProject();
        return;
    }
    const Watched now = read();
    const bool countChanged = now.stillCount != seen_.stillCount;
    const bool phaseChanged = now.phase != seen_.phase;
    // The snapshot is updated even when the checks below return early, so changes made during a
    // library apply or off the Desk are absorbed and never acted on later.
    seen_.stillCount = now.stillCount;
    seen_.phase = now.phase;
    if (state_.libraryFile().isApplyingLibrary || tab_ != ReviewSection::moments)
        return;
    // Any count change with at least one still moves to social: 0 → 12 does, and so does 12 → 11.
    if (countChanged && now.stillCount >= 1) {
        setTab(ReviewSection::social);
        return;
    }
    // A phase that just became ready or completed moves to social only if the project has at least
    // one still.
    if (phaseChanged && now.phase && (*now.phase == JobPhase::ready || *now.phase == JobPhase::completed) &&
        now.stillCount >= 1)
        setTab(ReviewSection::social);
}

void ReviewSelection::setTab(ReviewSection tab) {
    if (tab == tab_)
        return;
    tab_ = tab;
    // Any tab switch drops the grid selection and, unless the new tab is the motion tab, stops
    // clip playback.
    clearGridSelection();
    if (tab != ReviewSection::motion)
        emit stopClipPlayback();
    emit tabChanged(tab);
}

void ReviewSelection::setSelectedFrameID(const std::optional<Uuid>& id) {
    if (id == selectedFrameID_)
        return;
    selectedFrameID_ = id;
    emit focusChanged();
    // The write-back returns through followReview as a focus equal to selectedFrameID_, which is
    // recorded but not applied again.
    state_.setReviewFocusID(id);
}

// Shared by the four optional-id setters; inspectorsChanged fires only when the value really
// changes.
void ReviewSelection::setInspector(std::optional<Uuid>& field, const std::optional<Uuid>& id) {
    if (field == id)
        return;
    field = id;
    emit inspectorsChanged();
}

void ReviewSelection::setInspectedFrameID(const std::optional<Uuid>& id) {
    setInspector(inspectedFrameID_, id);
}

void ReviewSelection::setInspectorFillsWindow(bool fills) {
    if (fills == inspectorFillsWindow_)
        return;
    inspectorFillsWindow_ = fills;
    emit inspectorsChanged();
}

void ReviewSelection::setInspectedMotionID(const std::optional<Uuid>& id) {
    setInspector(inspectedMotionID_, id);
}

void ReviewSelection::setPlayingSocialID(const std::optional<Uuid>& id) {
    setInspector(playingSocialID_, id);
}

void ReviewSelection::setInspectedVersionID(const std::optional<Uuid>& id) {
    setInspector(inspectedVersionID_, id);
}

void ReviewSelection::setGridSelection(const std::set<Uuid>& ids, const std::optional<Uuid>& anchor) {
    if (ids == gridSelection_ && anchor == anchor_)
        return;
    gridSelection_ = ids;
    anchor_ = anchor;
    emit gridSelectionChanged();
}

void ReviewSelection::moveFocus(int offset) {
    const std::vector<Uuid> order = ids(inspectableStills());
    if (order.empty())
        return;
    // With no focus, or a focus missing from the list, the first still is chosen whatever the
    // offset.
    const auto at = selectedFrameID_ ? std::find(order.begin(), order.end(), *selectedFrameID_) : order.end();
    Uuid target = order.front();
    if (at != order.end()) {
        const auto position = static_cast<long long>(at - order.begin()) + offset;
        // No wrap-around: for [a, b, c] with focus on c and offset +1, position 3 is out of range
        // and the focus stays.
        if (position < 0 || position >= static_cast<long long>(order.size()))
            return;
        target = order[static_cast<std::size_t>(position)];
    }
    setSelectedFrameID(target);
    state_.setReviewFocusID(target);
}

void ReviewSelection::inspectStill(const Uuid& id) {
    setSelectedFrameID(id);
    state_.setReviewFocusID(id);
    setInspectedFrameID(id);
}

void ReviewSelection::toggleGridSelection(const Uuid& id) {
    std::set<Uuid> ids = gridSelection_;
    // erase returns 0 for an absent id, which is then inserted; either way the toggled id becomes
    // the anchor.
    if (!ids.erase(id))
        ids.insert(id);
    setGridSelection(ids, id);
}

void ReviewSelection::extendGridSelection(const Uuid& id, const std::vector<Uuid>& orderedIDs) {
    // An existing anchor is kept; without one, the clicked id becomes the anchor.
    setGridSelection(gridRangeSelection(anchor_, id, orderedIDs), anchor_ ? anchor_ : std::optional(id));
}

void ReviewSelection::clearGridSelection() {
    setGridSelection({}, std::nullopt);
}

void ReviewSelection::resetReview() {
    emit stopClipPlayback();
    setTab(ReviewSection::moments);
    // A reset also turns off the fresh-only filter in the state.
    state_.setShowFreshOnly(false);
    setSelectedFrameID(std::nullopt);
    state_.setReviewFocusID(std::nullopt);
    setInspectedFrameID(std::nullopt);
    setInspectorFillsWindow(false);
    clearGridSelection();
}

void ReviewSelection::openSearchHit(const ProjectSearchHit& hit) {
    // The filter and the focus change before the section is checked, so even a hit with an unknown
    // section changes both.
    state_.setShowFreshOnly(false);
    state_.setReviewFocusID(hit.id);
    const std::optional<ReviewSection> section = fromRawValue<ReviewSection>(hit.section);
    if (!section)
        return;
    switch (*section) {
    case ReviewSection::hero:
    case ReviewSection::social:
        setTab(*section);
        // Only the still tabs take the hit as the selected frame; motion and batch just switch the
        // tab.
        setSelectedFrameID(hit.id);
        break;
    case ReviewSection::motion:
    case ReviewSection::batch:
        setTab(*section);
        break;
    default: // a section the search never names keeps the tab
        break;
    }
}

std::vector<CandidateFrame> ReviewSelection::inspectableStills() const {
    // Passes the current tab, so on the Hero tab the Hero wall's order is used.
    return quillmark::inspectableStills(state_, tab_);
}

std::vector<MotionCandidate> ReviewSelection::inspectableClips() const {
    return quillmark::inspectableClips(state_);
}

} // namespace quillmark
