#include "ui/shell/InspectorPresenter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/master/MasterSession.h"
#include "ui/player/MotionInspector.h"
#include "ui/review/ReviewOrders.h"
#include "ui/review/ReviewSelection.h"

namespace quillmark {

InspectorPresenter::InspectorPresenter(AppState& state, ReviewSelection& review,
                                       ClipPlaybackSession& playback, KeyMonitors& keys, QWidget* window)
    : QObject(window), state_(state), review_(review), playback_(playback), keys_(keys), window_(window) {
    connect(&review_, &ReviewSelection::inspectorsChanged, this, &InspectorPresenter::follow);
    followSelectedProject(state_, this, [this] { follow(); });
    connect(&state_, &AppState::selectionChanged, this, &InspectorPresenter::follow);
    connect(&state_, &AppState::reviewChanged, this, &InspectorPresenter::follow);
    connect(&state_.master(), &MasterSession::changed, this, &InspectorPresenter::follow);
}

void InspectorPresenter::inspectClip(const Uuid& id) {
    review_.setInspectedMotionID(id);
    state_.setReviewFocusID(id);
}

void InspectorPresenter::closeClip() {
    review_.setInspectedMotionID(std::nullopt);
}

void InspectorPresenter::step(int direction) {
    const std::optional<Uuid>& inspected = review_.inspectedMotionID();
    if (!inspected)
        return;
    const Neighbours neighbours = neighbourIDs(*inspected, review_.inspectableClips());
    const std::optional<Uuid>& target = direction < 0 ? neighbours.previous : neighbours.next;
    if (target)
        review_.setInspectedMotionID(*target);
}

void InspectorPresenter::follow() {
    const std::optional<Uuid> inspected = review_.inspectedMotionID();
    const std::vector<Uuid> ids = quillmark::ids(review_.inspectableClips());
    const bool readable = state_.master().state().resolvedPreviewURL.has_value();
    const bool listed = inspected && std::find(ids.begin(), ids.end(), *inspected) != ids.end();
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
    const Neighbours steps = neighbourIDs(*inspected, ids);
    const bool previous = steps.previous.has_value();
    const bool next = steps.next.has_value();
    if (clipInspector_) {
        if (clipInspector_->motionID() != *inspected || clipInspector_->canGoPrevious() != previous ||
            clipInspector_->canGoNext() != next)
            clipInspector_->setMotion(*inspected, previous, next);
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
    const Uuid id = *inspected;
    actions.toggleKeep = [this] {
        if (clipInspector_)
            state_.toggleMotion(clipInspector_->motionID());
    };
    auto* inspector = new MotionInspector(state_, playback_, keys_, id, std::move(actions), sheet);
    inspector->setMotion(id, previous, next);
    layout->addWidget(inspector);
    clipSheet_ = sheet;
    clipInspector_ = inspector;
    // A dismissal (Escape, the window's close) ends the inspection too.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (clipSheet_ == sheet) {
            clipSheet_.clear();
            clipInspector_.clear();
            sheet->deleteLater();
            closeClip();
        }
    });
    sheet->open();
}

} // namespace quillmark
