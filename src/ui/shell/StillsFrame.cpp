/*
 * Frames a wall under a status row: a small indeterminate bar and a status text, then an error box
 * holding an interrupted-job banner, then the content filling the rest. refresh asks
 * statusStripLook what to show and applies it. It runs on construction, through
 * followSelectedProject, and on selection and status-message changes.
 */
#include "ui/shell/StillsFrame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"
#include "ui/shell/GenerateMoreBar.h"
#include "ui/shell/InterruptedJobBanner.h"
#include "ui/shell/StatusStripRules.h"

namespace quillmark {

StillsFrame::StillsFrame(AppState& state, std::string description, QWidget* content, QWidget* parent)
    : QWidget(parent), state_(state), description_(std::move(description)),
      spinner_(new BarProgressStrip(this)),
      text_(new StudioText({}, studioFont(11), StudioRole::ink, 0, this)), errorBox_(new QWidget(this)),
      banner_(new InterruptedJobBanner(state, {}, errorBox_)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* status = new QHBoxLayout;
    status->setContentsMargins(24, 10, 24, 10);
    status->setSpacing(8);
    // The spinner is held as a plain widget; the cast reaches its bar settings.
    auto* strip = static_cast<BarProgressStrip*>(spinner_);
    strip->setProgress(BarProgress::indeterminate, 0);
    strip->setFixedWidth(28);
    status->addWidget(spinner_, 0, Qt::AlignVCenter);
    status->addWidget(text_, 1);
    column->addLayout(status);
    // The banner was made a child of the error box, so hiding the box hides the banner too.
    auto* errorLayout = new QVBoxLayout(errorBox_);
    errorLayout->setContentsMargins(24, 0, 24, 8);
    errorLayout->addWidget(banner_);
    column->addWidget(errorBox_);
    // A null content leaves only the strip and the error box.
    if (content)
        column->addWidget(content, 1);

    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &StillsFrame::refresh);
    connect(&state_, &AppState::statusMessageChanged, this, &StillsFrame::refresh);
    refresh();
}

void StillsFrame::refresh() {
    const StatusStripLook look =
        statusStripLook(state_.selectedProject(), state_.statusMessage(), description_);
    spinner_->setVisible(look.spinner);
    text_->setText(QString::fromStdString(look.text));
    errorBox_->setVisible(look.errorBanner.has_value());
    if (look.errorBanner) {
        // Only the message is filled and the other fields keep their defaults. Without an error
        // the banner keeps its last fields, hidden inside the box.
        InterruptedJobBannerFields fields;
        fields.message = *look.errorBanner;
        banner_->setFields(std::move(fields));
    }
}

void StillsFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::canvas());
}

} // namespace quillmark
