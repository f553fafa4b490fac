#include "ui/shell/InspectorPresenter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/master/MasterSession.h"
#include "ui/player/MotionInspector.h"

namespace quillmark {
namespace {

// The clips the inspector steps through: those the filters keep, by start.
std::vector<Uuid> inspectableClipIDs(const AppState& state) {
    const QuillmarkProject* project = state.selectedProject();
    if (project == nullptr)
        return {};
    std::vector<MotionCandidate> clips = state.visibleMotions(project->motions);
    std::stable_sort(clips.begin(), clips.end(),
                     [](const MotionCandidate& a, const MotionCandidate& b) { return a.start < b.start; });
    std::vector<Uuid> ids;
    for (const MotionCandidate& clip : clips)
        ids.push_back(clip.id);
    return ids;
}

// The ids just before and after `id` in `ids`; none at the ends or when the
// id is not in the list (no wrap-around).
std::pair<std::optional<Uuid>, std::optional<Uuid>> neighbours(const Uuid& id, const std::vector<Uuid>& ids) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
        return {};
    std::optional<Uuid> previous = found == ids.begin() ? std::nullopt : std::optional<Uuid>(*(found - 1));
    std::optional<Uuid> next = found + 1 == ids.end() ? std::nullopt : std::optional<Uuid>(*(found + 1));
    return {previous, next};
}

} // namespace

InspectorPresenter::InspectorPresenter(AppState& state, ClipPlaybackSession& playback, KeyMonitors& keys,
                                       QWidget* window)
    : QObject(window), state_(state), playback_(playback), keys_(keys), window_(window) {
    followSelectedProject(state_, this, [this] { follow(); });
    connect(&state_, &AppState::selectionChanged, this, &InspectorPresenter::follow);
    connect(&state_, &AppState::reviewChanged, this, &InspectorPresenter::follow);
    connect(&state_.master(), &MasterSession::changed, this, &InspectorPresenter::follow);
}

void InspectorPresenter::inspectClip(const Uuid& id) {
    setInspectedMotion(id);
    state_.setReviewFocusID(id);
}

void InspectorPresenter::closeClip() {
    setInspectedMotion(std::nullopt);
}

void InspectorPresenter::setInspectedMotion(std::optional<Uuid> id) {
    if (inspectedMotionID_ == id)
        return;
    inspectedMotionID_ = std::move(id);
    follow();
    emit inspectedMotionChanged();
}

void InspectorPresenter::step(int direction) {
    if (!inspectedMotionID_)
        return;
    const auto [previous, next] = neighbours(*inspectedMotionID_, inspectableClipIDs(state_));
    const std::optional<Uuid>& target = direction < 0 ? previous : next;
    if (target)
        setInspectedMotion(*target);
}

void InspectorPresenter::follow() {
    const std::vector<Uuid> ids = inspectableClipIDs(state_);
    const bool readable = state_.master().state().resolvedPreviewURL.has_value();
    const bool listed =
        inspectedMotionID_ && std::find(ids.begin(), ids.end(), *inspectedMotionID_) != ids.end();
    // Without the clip or a readable master the sheet has nothing to show.
    if (!listed || !readable) {
        if (clipSheet_) {
            QDialog* sheet = clipSheet_;
            clipSheet_.clear();
            clipInspector_.clear();
            sheet->done(QDialog::Rejected);
            sheet->deleteLater();
        }
        return;
    }
    const auto [previous, next] = neighbours(*inspectedMotionID_, ids);
    if (clipInspector_) {
        if (clipInspector_->motionID() != *inspectedMotionID_ ||
            clipInspector_->canGoPrevious() != previous.has_value() ||
            clipInspector_->canGoNext() != next.has_value())
            clipInspector_->setMotion(*inspectedMotionID_, previous.has_value(), next.has_value());
        return;
    }
    auto* sheet = new QDialog(window_->window());
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumSize(clipSheetWidth, clipSheetHeight);
    sheet->resize(clipSheetWidth, clipSheetHeight);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    MotionInspector::Actions actions;
    actions.close = [this] { closeClip(); };
    actions.previous = [this] { step(-1); };
    actions.next = [this] { step(+1); };
    const Uuid id = *inspectedMotionID_;
    actions.toggleKeep = [this] {
        if (clipInspector_)
            state_.toggleMotion(clipInspector_->motionID());
    };
    auto* inspector = new MotionInspector(state_, playback_, keys_, id, std::move(actions), sheet);
    inspector->setMotion(id, previous.has_value(), next.has_value());
    layout->addWidget(inspector);
    clipSheet_ = sheet;
    clipInspector_ = inspector;
    // A dismissal (Escape, the window's close) ends the inspection too.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (clipSheet_ == sheet) {
            clipSheet_.clear();
            clipInspector_.clear();
            sheet->deleteLater();
            setInspectedMotion(std::nullopt);
        }
    });
    sheet->open();
}

} // namespace quillmark
