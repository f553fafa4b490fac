/*
 * Builds and updates the Rescue block for one still, found by id in the selected project. A
 * vertical stack holds the banner, an optional RescueKeyRecovery under it, a busy row, the compare
 * hint and the size-and-button row. refresh() reads the RescueController state and rescueBlock()
 * to choose which of the last three to show. It reruns on controller, selection, project-list and
 * selected-project changes. rescue() asks the controller to run and keeps requested_ set until its
 * first stage is reported.
 */
#include "ui/sheets/RescueStillActions.h"

#include <algorithm>

#include <QComboBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/rescue/RescueController.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/RescueActionRules.h"
#include "ui/sheets/RescueKeyRecovery.h"

namespace quillmark {
namespace {

// The size is passed explicitly because a string_view need not end in a null.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

StudioText* smallNote(std::string_view text, Qt::Alignment alignment, QWidget* parent) {
    auto* note = new StudioText(qt(text), studioFont(11, QFont::Normal, 0.15), StudioRole::muted, 0, parent);
    note->setAlignment(alignment);
    return note;
}

} // namespace

RescueStillActions::RescueStillActions(AppState& state, const Uuid& stillID, bool compact, QWidget* parent)
    : QWidget(parent), state_(state), stillID_(stillID), compact_(compact) {
    const Qt::Alignment side = compact_ ? Qt::AlignLeft : Qt::AlignRight;
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);

    banner_ = new StudioText(QString(), studioFont(12, QFont::Medium, 0.15), StudioRole::ink, 0, this);
    banner_->setAlignment(side);
    column_->addWidget(banner_);

    progress_ = new QWidget(this);
    auto* progressRow = new QHBoxLayout(progress_);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(8);
    auto* spinner = new QProgressBar(progress_);
    // A 0 to 0 range makes QProgressBar show an endless busy animation.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 6);
    // A stretch before the widgets pushes them right; compact puts it after them instead.
    if (!compact_)
        progressRow->addStretch(1);
    progressRow->addWidget(spinner);
    progressRow->addWidget(
        new StudioText(qt(RescueActionTexts::running), studioFont(12), StudioRole::muted, 1, progress_));
    if (compact_)
        progressRow->addStretch(1);
    column_->addWidget(progress_);

    hint_ = smallNote(RescueActionTexts::compareHint, side, this);
    column_->addWidget(hint_);

    actions_ = new QWidget(this);
    auto* actionColumn = new QVBoxLayout(actions_);
    actionColumn->setContentsMargins(0, 0, 0, 0);
    actionColumn->setSpacing(6);
    actionColumn->addWidget(smallNote(RescueActionTexts::explain, side, actions_));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    size_ = new QComboBox(actions_);
    size_->setAccessibleName(QStringLiteral("Size"));
    size_->setFixedWidth(128);
    // Item order matters, because refresh() maps uhd to index 1 and anything else to 0.
    for (const RescueSize each : {RescueSize::hd, RescueSize::uhd})
        size_->addItem(rescueSizeLabel(each), static_cast<int>(each));
    button_ = new StudioGhostButton(
        qt(RescueActionTexts::button), [this] { rescue(); }, actions_);
    if (!compact_)
        row->addStretch(1);
    row->addWidget(size_);
    row->addWidget(button_);
    if (compact_)
        row->addStretch(1);
    actionColumn->addLayout(row);
    actionColumn->addWidget(smallNote(RescueActionTexts::keyHint, side, actions_));
    column_->addWidget(actions_);

    // activated fires only on user picks, so the index set in refresh() is not written back to the
    // controller.
    connect(size_, &QComboBox::activated, this, [this](int index) {
        state_.rescue().setRescueSize(static_cast<RescueSize>(size_->itemData(index).toInt()));
    });
    connect(&state_.rescue(), &RescueController::changed, this, &RescueStillActions::refresh);
    // Only the selected project matters, as hasCreative() looks the still up there.
    connect(&state_, &AppState::projectChanged, this, [this](const Uuid& id) {
        if (state_.selectedProjectID() == id)
            refresh();
    });
    connect(&state_, &AppState::selectionChanged, this, &RescueStillActions::refresh);
    connect(&state_, &AppState::projectListChanged, this, &RescueStillActions::refresh);
    refresh();
}

void RescueStillActions::setStillID(const Uuid& stillID) {
    if (stillID == stillID_)
        return;
    stillID_ = stillID;
    // A request made for the previous still must not block this one.
    requested_ = false;
    refresh();
}

RescueKeyRecovery* RescueStillActions::keyRecovery() const {
    return recovery_;
}

QString RescueStillActions::bannerText() const {
    // isVisibleTo(this) reads the banner's own flag, so the answer holds even while this widget is
    // hidden.
    return banner_->isVisibleTo(this) ? banner_->text() : QString();
}

bool RescueStillActions::hasCreative() const {
    const QuillmarkProject* project = state_.selectedProject();
    if (project == nullptr)
        return false;
    const auto found = std::find_if(project->frames.begin(), project->frames.end(),
                                    [&](const CandidateFrame& frame) { return frame.id == stillID_; });
    return found != project->frames.end() && found->hasRescuedFile();
}

void RescueStillActions::rescue() {
    const RescueState& rescue = state_.rescue().state();
    if (rescueBlock(rescue.rescueingIDs.contains(stillID_), requested_, hasCreative()) !=
        RescueBlock::actions)
        return;
    const std::optional<Uuid> projectID = state_.selectedProjectID();
    if (!projectID)
        return;
    // Set before the call, so refresh() hides the action row at once and a second press is turned
    // away.
    requested_ = true;
    refresh();
    // The same Rescue as rescue(id), told when its first stage has ended
    // (asked for consent, refused, or the run started or finished).
    state_.rescue().performRescue(stillID_, false, *projectID,
                                  [self = QPointer<RescueStillActions>(this), id = stillID_] {
                                      // The QPointer is null if the widget is gone. The id check
                                      // drops a report for a still no longer shown.
                                      if (self && self->stillID_ == id) {
                                          self->requested_ = false;
                                          self->refresh();
                                      }
                                  });
    // A run that started now holds the still among the running ones.
    if (state_.rescue().state().rescueingIDs.contains(stillID_))
        requested_ = false;
}

void RescueStillActions::refresh() {
    const RescueState& rescue = state_.rescue().state();
    const bool shown = rescueBannerShown(rescue.rescueBannerID, rescue.rescueBanner, stillID_);
    const QString banner = shown ? QString::fromStdString(rescue.rescueBanner) : QString();
    banner_->setText(banner);
    banner_->setVisible(shown);

    const bool wantsKey = shown && showsKeyRecovery(rescue.rescueBanner);
    // A changed banner text gets a fresh recovery widget, so each message starts with an empty
    // field and no old save result.
    if (wantsKey && (!recovery_ || recoveryBanner_ != banner)) {
        // Made afresh for each message that calls for it.
        delete recovery_;
        recovery_ = new RescueKeyRecovery(state_, this);
        // Index 1 places it directly under the banner, which is item 0.
        column_->insertWidget(1, recovery_, 0, compact_ ? Qt::AlignLeft : Qt::AlignRight);
        recoveryBanner_ = banner;
    } else if (!wantsKey && recovery_) {
        // QPointer clears itself when its widget is deleted, so recovery_ reads null afterwards.
        delete recovery_;
        recoveryBanner_.clear();
    }

    const RescueBlock block = rescueBlock(rescue.rescueingIDs.contains(stillID_), requested_, hasCreative());
    progress_->setVisible(block == RescueBlock::running);
    hint_->setVisible(block == RescueBlock::compareHint);
    actions_->setVisible(block == RescueBlock::actions);
    // Blocks the combo's signals while its index follows the controller.
    const QSignalBlocker quiet(size_);
    size_->setCurrentIndex(rescue.rescueSize == RescueSize::uhd ? 1 : 0);
}

} // namespace quillmark
