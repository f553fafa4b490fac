/*
 * Shows the result of stageNotice under the stage. refresh gathers facts from AppState and the
 * pack job controller and hides the strip when there is no notice. Otherwise it keeps one child of
 * the matching style, a StudioText note or an InterruptedJobBanner, creating it on first need and
 * deleting the other. It refreshes on selection, status and pack job changes and when the selected
 * project changes.
 */
#include "ui/shell/StageNoticeStrip.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/pack/PackJobController.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"
#include "ui/shell/InterruptedJobBanner.h"
#include "ui/shell/StageNoticeRules.h"

namespace quillmark {

StageNoticeStrip::StageNoticeStrip(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("stageNoticeStrip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 10);
    column->setSpacing(0);
    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &StageNoticeStrip::refresh);
    connect(&state_, &AppState::statusMessageChanged, this, &StageNoticeStrip::refresh);
    connect(&state_.packJob(), &PackJobController::changed, this, &StageNoticeStrip::refresh);
    refresh();
}

void StageNoticeStrip::refresh() {
    const PackJobController& pack = state_.packJob();
    StageNoticeFacts facts;
    facts.project = state_.selectedProject();
    facts.hasInterruptedJob = pack.hasInterruptedJob();
    // The block reason is read only while a job is interrupted; otherwise it stays empty.
    if (facts.hasInterruptedJob)
        facts.resumeBlockReason = pack.resumeBlockReason();
    facts.statusMessage = state_.statusMessage();
    facts.statusNotice = state_.statusNotice();
    const auto notice = stageNotice(facts);
    // The strip is hidden rather than cleared, so the last child stays built and is reused when a
    // notice returns.
    setVisible(notice.has_value());
    if (!notice)
        return;

    auto* column = static_cast<QVBoxLayout*>(layout());
    if (notice->style == StageNoticeStyle::plainNote) {
        // Switching to the note deletes the banner, so the column holds only one of the two.
        if (banner_) {
            delete banner_;
            banner_ = nullptr;
        }
        if (!note_) {
            // The note is created once and afterwards only retexted, so repeated refreshes never
            // stack notes.
            note_ = new StudioText({}, studioFont(12, QFont::Medium), StudioRole::ink, 0, this);
            note_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            column->addWidget(note_);
        }
        note_->setText(QString::fromStdString(notice->message));
        // The accessible name mirrors the visible text.
        note_->setAccessibleName(note_->text());
        return;
    }
    if (note_) {
        delete note_;
        note_ = nullptr;
    }
    // The buttons capture the model pointer rather than this strip and call into the pack job
    // controller when pressed.
    AppState* model = &state_;
    InterruptedJobBannerFields fields{
        notice->message, notice->showsContinue, state_.packJob().resumableProject().has_value(),
        [model] { model->packJob().continuePack(); }, [model] { model->packJob().runPack(); }};
    // An existing banner takes the new fields in place instead of being rebuilt.
    if (banner_) {
        banner_->setFields(std::move(fields));
    } else {
        banner_ = new InterruptedJobBanner(state_, std::move(fields), this);
        column->addWidget(banner_);
    }
}

void StageNoticeStrip::paintEvent(QPaintEvent*) {
    // Paints the whole strip in the palette's panel colour, read on each paint so a palette change
    // shows on the next repaint.
    QPainter(this).fillRect(rect(), StudioPalette::panel());
}

} // namespace quillmark
