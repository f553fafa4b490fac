/*
 * Keeps the window's two inspectors in step with the review selection: every relevant change
 * signal runs follow, which opens, moves or closes their containers to match what is inspected
 * now. The still inspector lives in a window-modal sheet or in a layer covering the window, and is
 * detached before a container is destroyed so it can move to the other one. The clip inspector
 * lives inside its own sheet and goes with it. Sheet pointers are cleared before a sheet closes,
 * which tells the finished handlers that the close was not the user's dismissal.
 */
#include "ui/shell/InspectorPresenter.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QEvent>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/master/MasterSession.h"
#include "ui/player/MotionInspector.h"
#include "ui/review/ReviewOrders.h"
#include "ui/review/ReviewSelection.h"
#include "ui/sheets/FrameInspector.h"
#include "ui/shell/SheetChrome.h"

namespace quillmark {

InspectorPresenter::InspectorPresenter(AppState& state, ReviewSelection& review,
                                       ClipPlaybackSession& playback, KeyMonitors& keys, QWidget* window)
    : QObject(window), state_(state), review_(review), playback_(playback), keys_(keys), window_(window) {
    // Any of these may change what is inspected or what the lists hold, so each one re-runs the
    // whole follow.
    connect(&review_, &ReviewSelection::inspectorsChanged, this, &InspectorPresenter::follow);
    followSelectedProject(state_, this, [this] { follow(); });
    connect(&state_, &AppState::selectionChanged, this, &InspectorPresenter::follow);
    connect(&state_, &AppState::reviewChanged, this, &InspectorPresenter::follow);
    connect(&state_.master(), &MasterSession::changed, this, &InspectorPresenter::follow);
    // The layer follows the window's size.
    window_->installEventFilter(this);
}

bool InspectorPresenter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Resize && stillLayer_)
        stillLayer_->setGeometry(window_->rect());
    return QObject::eventFilter(watched, event);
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
    // Without an inspected clip stepping does nothing, and at either end of the list the missing
    // neighbour leaves the clip as it is.
    if (!inspected)
        return;
    const Neighbours neighbours = neighbourIDs(*inspected, review_.inspectableClips());
    const std::optional<Uuid>& target = direction < 0 ? neighbours.previous : neighbours.next;
    if (target)
        review_.setInspectedMotionID(*target);
}

void InspectorPresenter::follow() {
    followStill();
    followClip();
}

FrameInspector* InspectorPresenter::stillInspector() const {
    return stillInspector_;
}

void InspectorPresenter::stepStill(int direction) {
    if (!stillInspector_)
        return;
    // Steps through the same list the inspector was opened from; the target becomes both the
    // selected and the inspected still.
    const Neighbours neighbours = neighbourIDs(stillInspector_->stillID(), review_.inspectableStills());
    const std::optional<Uuid>& target = direction < 0 ? neighbours.previous : neighbours.next;
    if (!target)
        return;
    review_.setSelectedFrameID(*target);
    review_.setInspectedFrameID(*target);
}

FrameInspector* InspectorPresenter::makeStillInspector() {
    // Each action reads stillInspector_ when run, so a press arriving after the inspector is
    // deleted does nothing.
    FrameInspector::Actions actions;
    actions.close = [this] {
        review_.setInspectedFrameID(std::nullopt);
        review_.setInspectorFillsWindow(false);
    };
    actions.toggleFullScreen = [this] { review_.setInspectorFillsWindow(!review_.inspectorFillsWindow()); };
    actions.previous = [this] { stepStill(-1); };
    actions.next = [this] { stepStill(+1); };
    actions.toggle = [this] {
        if (stillInspector_)
            state_.toggleFrame(stillInspector_->stillID());
    };
    actions.hero = [this] {
        if (stillInspector_)
            state_.toggleHero(stillInspector_->stillID());
    };
    actions.cropMode = [this](FrameCropMode mode) {
        if (stillInspector_)
            state_.setCropMode(mode, stillInspector_->stillID());
    };
    // Made without a parent; the layout of the sheet or layer it is added to becomes its parent.
    return new FrameInspector(state_, keys_, std::move(actions));
}

void InspectorPresenter::closeStillSheet() {
    if (!stillSheet_)
        return;
    QDialog* sheet = stillSheet_;
    // Cleared first: the sheet's end is then not taken for a dismissal.
    stillSheet_.clear();
    // Detached so that deleting the sheet does not delete the inspector, which followStill can
    // then place in the layer.
    if (stillInspector_ && stillInspector_->parent() == sheet)
        stillInspector_->setParent(nullptr);
    // done emits finished, whose handler returns early because stillSheet_ no longer points at
    // this sheet.
    sheet->done(QDialog::Rejected);
    sheet->deleteLater();
}

void InspectorPresenter::closeStillLayer() {
    if (!stillLayer_)
        return;
    QWidget* layer = stillLayer_;
    stillLayer_.clear();
    if (stillInspector_ && stillInspector_->parent() == layer)
        stillInspector_->setParent(nullptr);
    layer->deleteLater();
}

void InspectorPresenter::followStill() {
    const std::optional<Uuid> inspected = review_.inspectedFrameID();
    const std::vector<CandidateFrame> stills = review_.inspectableStills();
    // The inspected still is looked up among the inspectable stills, so a still that has dropped
    // out of the list closes the inspector just as when none is inspected.
    const auto found = inspected
                           ? std::find_if(stills.begin(), stills.end(),
                                          [&](const CandidateFrame& still) { return still.id == *inspected; })
                           : stills.end();
    if (found == stills.end()) {
        closeStillSheet();
        closeStillLayer();
        // Deleting through the QPointer nulls it, so the next inspection makes a fresh inspector.
        delete stillInspector_;
        return;
    }
    const bool fills = review_.inspectorFillsWindow();
    const Neighbours steps = neighbourIDs(found->id, stills);
    if (!stillInspector_)
        stillInspector_ = makeStillInspector();
    FrameInspector* inspector = stillInspector_;
    if (fills) {
        // Closing the sheet first detaches the inspector, so it can be added to the new layer.
        closeStillSheet();
        if (!stillLayer_) {
            auto* layer = new QWidget(window_);
            auto* layout = new QVBoxLayout(layer);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(inspector);
            layer->setGeometry(window_->rect());
            stillLayer_ = layer;
            layer->show();
        }
        stillLayer_->raise();
    } else {
        closeStillLayer();
        if (!stillSheet_) {
            // The sheet belongs to the top-level window rather than to window_ itself, so window
            // modality blocks that whole window.
            auto* sheet = new QDialog(window_->window());
            sheet->setWindowModality(Qt::WindowModal);
            sheet->setMinimumSize(stillSheetWidth, stillSheetHeight);
            sheet->resize(stillSheetWidth, stillSheetHeight);
            auto* layout = new QVBoxLayout(sheet);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(inspector);
            stillSheet_ = sheet;
            // A dismissal (Escape, the window's close) ends the inspection,
            // unless the sheet goes because the inspector fills the window.
            connect(sheet, &QDialog::finished, this, [this, sheet] {
                // A sheet closed by closeStillSheet or already replaced no longer matches
                // stillSheet_, so only a real dismissal gets past here.
                if (stillSheet_ != sheet)
                    return;
                SheetChrome::lift(sheet);
                if (stillInspector_ && stillInspector_->parent() == sheet)
                    stillInspector_->setParent(nullptr);
                stillSheet_.clear();
                sheet->deleteLater();
                // When the inspector is switching to fill the window, the inspection is kept so
                // the layer can show it.
                if (!review_.inspectorFillsWindow())
                    review_.setInspectedFrameID(std::nullopt);
            });
            // Owned by the sheet: the window's shade goes with it.
            new SheetChrome(window_->window(), sheet);
            sheet->open();
        }
    }
    // Passes the fill state and whether a neighbour exists on each side, taken from the same still
    // list.
    inspector->setStill(*found, fills, steps.previous.has_value(), steps.next.has_value());
    // A widget detached with setParent(nullptr) is hidden, so it is shown again once it sits in
    // its container.
    inspector->show();
}

void InspectorPresenter::followClip() {
    const std::optional<Uuid> inspected = review_.inspectedMotionID();
    const std::vector<Uuid> ids = quillmark::ids(review_.inspectableClips());
    const bool readable = state_.master().state().resolvedPreviewURL.has_value();
    const bool listed = inspected && std::find(ids.begin(), ids.end(), *inspected) != ids.end();
    // Without the clip or a readable master the sheet has nothing to show.
    if (!listed || !readable) {
        // Both pointers are cleared before done so the finished handler skips; the inspector is a
        // child of the sheet and goes when the sheet is deleted.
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
        // An open inspector is told to change only when the clip or the availability of either
        // neighbour differs, so unrelated change signals never reach setMotion.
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
            SheetChrome::lift(sheet);
            clipSheet_.clear();
            clipInspector_.clear();
            sheet->deleteLater();
            closeClip();
        }
    });
    new SheetChrome(window_->window(), sheet);
    sheet->open();
}

} // namespace quillmark
