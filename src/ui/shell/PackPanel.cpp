/*
 * Builds a review tab's foot from a banner strip and a generate-more bar, and keeps both current
 * through refresh. Each model signal the panel follows, and each setter that changes its message
 * or grid selection, calls refresh. refresh rebuilds the banner's fields and the bar's values and
 * callbacks from the current state. The bar's callbacks lead back to the panel's methods, which
 * call the pack job or the export controller for this panel's section.
 */
#include "ui/shell/PackPanel.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/exports/ExportController.h"
#include "app/pack/PackJobController.h"
#include "ui/kit/StudioPalette.h"
#include "ui/review/ReviewTabWork.h"
#include "ui/shell/GenerateMoreBar.h"
#include "ui/shell/InterruptedJobBanner.h"
#include "ui/shell/PackPanelRules.h"

namespace quillmark {
namespace {

// The banner's strip: the panel fill with a rule along its top.
class BannerStrip : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    // Fills the whole strip, then draws a one-pixel line along its top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), StudioPalette::panel());
        painter.fillRect(QRect(0, 0, width(), 1), StudioPalette::rule());
    }
};

} // namespace

// banner_ is parented to bannerBox_, so bannerBox_ must be built first. The member order in the
// header makes that so.
PackPanel::PackPanel(AppState& state, ReviewSection section, QWidget* parent)
    : QWidget(parent), state_(state), section_(section), bannerBox_(new BannerStrip(this)),
      banner_(new InterruptedJobBanner(state, {}, bannerBox_)), bar_(new GenerateMoreBar(state, {}, this)) {
    // The Maximum vertical policy keeps the panel no taller than its size hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bannerLayout = new QVBoxLayout(bannerBox_);
    bannerLayout->setContentsMargins(16, 10, 16, 10);
    bannerLayout->addWidget(banner_);
    column->addWidget(bannerBox_);
    column->addWidget(bar_);

    followSelectedProject(state_, this, [this] { refresh(); });
    // Progress from other projects is ignored; only the selected project's id triggers a refresh.
    connect(&state_, &AppState::progressChanged, this, [this](const Uuid& id) {
        if (state_.selectedProjectID() == id)
            refresh();
    });
    connect(&state_, &AppState::selectionChanged, this, &PackPanel::refresh);
    connect(&state_, &AppState::statusMessageChanged, this, &PackPanel::refresh);
    connect(&state_.packJob(), &PackJobController::changed, this, &PackPanel::refresh);
    connect(&state_.exports(), &ExportController::changed, this, &PackPanel::refresh);
    // The first refresh fills the widgets before any signal arrives.
    refresh();
}

void PackPanel::setMessage(const std::optional<std::string>& message) {
    // An equal value returns early, which avoids a refresh that would change nothing.
    if (message == message_)
        return;
    message_ = message;
    refresh();
}

void PackPanel::setGridSelection(const std::set<Uuid>& ids) {
    if (ids == gridSelection_)
        return;
    gridSelection_ = ids;
    refresh();
}

void PackPanel::refresh() {
    PackJobController& packJob = state_.packJob();
    const bool interrupted = packJob.hasInterruptedJob();
    // The banner's fields are set only while a job is interrupted, so a hidden banner keeps the
    // fields it was last given.
    bannerBox_->setVisible(interrupted);
    if (interrupted)
        banner_->setFields({
            .message = packJob.resumeBlockReason(),
            .showsContinue = true,
            .canContinue = packJob.resumableProject().has_value(),
            .onContinue = [this] { state_.packJob().continuePack(); },
            .onRetry = [this] { state_.packJob().runPack(); },
        });

    PackPanelReading reading;
    reading.section = section_;
    reading.project = state_.selectedProject();
    reading.statusMessage = state_.statusMessage();
    reading.message = message_;
    reading.download = state_.exports().state();
    reading.hasDownloadContent =
        state_.exports().hasViewDownloadContent(viewDownloadSection(section_), gridSelection_);
    reading.skippableStep = packJob.state().skippableStep;
    const PackPanelBarValues values = packPanelBarValues(reading);

    GenerateMoreBarFields fields;
    fields.values = values.inputs;
    fields.onCancel = [this] { stopOrCancelWork(); };
    // When no skip is offered, onSkip stays unset.
    if (values.offersSkip)
        fields.onSkip = [this] { state_.packJob().skipCurrentStep(); };
    fields.onDownload = [this] { downloadTab(); };
    fields.onStillDownload = [this](const ViewDownloadQuality& quality) { downloadStills(quality); };
    fields.action = [this] { generateMore(); };
    // The bar gets a whole new set of fields on each refresh, so its callbacks always match the
    // current offersSkip.
    bar_->setFields(std::move(fields));
}

void PackPanel::generateMore() {
    startTabWork(state_.packJob(), generateMoreWork(section_));
}

void PackPanel::stopOrCancelWork() {
    // A running tab download takes precedence, so Cancel stops the download and leaves the pack
    // job running.
    if (state_.exports().state().isDownloadingView)
        state_.exports().cancelViewDownload();
    else
        state_.packJob().stopPack();
}

void PackPanel::downloadTab() {
    state_.exports().downloadView(viewDownloadSection(section_), ViewDownloadQuality::configured(),
                                  gridSelection_);
}

void PackPanel::downloadStills(const ViewDownloadQuality& quality) {
    state_.exports().downloadView(viewDownloadSection(section_), quality, gridSelection_);
}

} // namespace quillmark
