/*
 * Shows the analysing card and keeps it in step with the model. Every signal it listens to ends in
 * refresh(). That method hides the card unless the selected project is analysing; otherwise it
 * copies the clamped progress, the status line and the current skippable step into the widgets.
 * The bar holds a reference to the card's progress_ and reads it at each paint, so refresh() sets
 * that value first and then asks the bar to repaint.
 */
#include "ui/shell/JobProgressCard.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/pack/PackJobController.h"
#include "ui/kit/BannerPills.h"
#include "ui/kit/ControlOutline.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioToolbarRoleText.h"
#include "ui/shell/JobCardRules.h"

namespace quillmark {
namespace {

// Shared by the card's fill and its outline so the two corners line up.
constexpr double cardRadius = 10;

// A determinate bar: the track, and the done part in gold.
class GoldProgressBar : public QWidget {
  public:
    // Keeps a reference to the owner's value, not a copy. The owner must keep that value alive and
    // call update() after changing it, or the bar keeps showing the old fraction.
    GoldProgressBar(const double& fraction, QWidget* parent) : QWidget(parent), fraction_(fraction) {
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track = rect();
        const double radius = track.height() / 2;
        painter.setBrush(StudioPalette::track());
        painter.drawRoundedRect(track, radius, radius);
        // Clamped again here so a stray value cannot overdraw the track. For example, a 200-pixel
        // track at fraction 0.25 fills 50 pixels, and fraction 0 draws the track alone.
        const double done = std::clamp(fraction_, 0.0, 1.0) * track.width();
        if (done > 0) {
            painter.setBrush(StudioPalette::gold());
            // At least as wide as the bar is tall, so a tiny fraction still draws a whole rounded
            // cap. On a 200-pixel track, fraction 0.01 gives 2 pixels, but the gold part is drawn
            // 6 pixels wide.
            painter.drawRoundedRect(QRectF(0, 0, std::max(done, track.height()), track.height()), radius,
                                    radius);
        }
    }

  private:
    const double& fraction_;
};

} // namespace

// The skip button starts with no title; refresh() gives it the title of the step that can be
// skipped, or hides it.
AnalyzingProgressCard::AnalyzingProgressCard(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), bar_(new GoldProgressBar(progress_, this)),
      status_(new RoleText(StudioRole::ink, studioFont(13, QFont::Medium), this)), actions_(new QHBoxLayout),
      cancel_(makeStagePillButton(
          "Cancel", [this] { state_.packJob().stopPack(); }, this)),
      skip_(makeStagePillButton(
          {}, [this] { state_.packJob().skipCurrentStep(); }, this)) {
    setMaximumWidth(maxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(bar_);
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(status_);
    actions_->setSpacing(8);
    actions_->addWidget(cancel_, 0, Qt::AlignVCenter);
    actions_->addWidget(skip_, 0, Qt::AlignVCenter);
    actions_->addStretch();
    column->addLayout(actions_);

    connect(&state_, &AppState::selectionChanged, this, &AnalyzingProgressCard::refresh);
    followSelectedProject(state_, this, [this] { refresh(); });
    // Progress of other projects is ignored; only the selected project's id triggers a refresh.
    connect(&state_, &AppState::progressChanged, this, [this](const Uuid& id) {
        if (state_.selectedProjectID() == id)
            refresh();
    });
    connect(&state_, &AppState::statusMessageChanged, this, &AnalyzingProgressCard::refresh);
    connect(&state_.packJob(), &PackJobController::changed, this, &AnalyzingProgressCard::refresh);
    // An appearance change only repaints, because the palette colours are read at paint time.
    connect(&state_, &AppState::appearanceChanged, this, qOverload<>(&QWidget::update));
    // The first refresh sets visibility and texts before the card is first shown.
    refresh();
}

QString AnalyzingProgressCard::statusText() const {
    return status_->text();
}

std::vector<PillButton*> AnalyzingProgressCard::buttons() const {
    std::vector<PillButton*> shown{cancel_};
    // isHidden reflects refresh()'s own choice even while the whole card is hidden, whereas
    // isVisible would also be false then.
    if (!skip_->isHidden())
        shown.push_back(skip_);
    return shown;
}

void AnalyzingProgressCard::refresh() {
    const QuillmarkProject* project = state_.selectedProject();
    const bool analysing = project != nullptr && project->phase == JobPhase::analyzing;
    setVisible(analysing);
    // When the card is hidden, the old texts and progress stay in place until the next refresh
    // that finds the project analysing.
    if (!analysing)
        return;
    // The stored value is clamped, so progress() always reports 0 to 1.
    progress_ = std::clamp(project->progress, 0.0, 1.0);
    bar_->update();
    status_->setText(QString::fromStdString(progressCardStatus(state_.statusMessage(), *project)));
    if (const auto step = state_.packJob().state().skippableStep) {
        const SkipStepText text = skipStepText(*step);
        skip_->setText(QString::fromStdString(text.title));
        // The accessible name follows the new title, so screen readers announce the stage being
        // skipped.
        skip_->setAccessibleName(skip_->text());
        skip_->setToolTip(QString::fromStdString(text.help));
        // The title's length changes the button's size hint, and the action row must lay it out
        // again.
        skip_->updateGeometry();
        skip_->show();
    } else {
        skip_->hide();
    }
}

void AnalyzingProgressCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioPalette::card());
    // Inset by half a pixel so the antialiased edge of the fill stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    drawControlOutline(painter, rect(), cardRadius);
}

} // namespace quillmark
