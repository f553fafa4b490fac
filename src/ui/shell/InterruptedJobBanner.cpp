/*
 * Shows an interrupted job's message beside a row of pill buttons chosen by bannerButtons from the
 * message and the continue flags. setFields always updates the text and accessible name but
 * rebuilds the buttons only when their list changes, and each handler reads the current fields
 * when pressed. The background is a rounded card with the control outline drawn over it.
 */
#include "ui/shell/InterruptedJobBanner.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "model/Preferences.h"
#include "ui/kit/BannerPills.h"
#include "ui/kit/ControlOutline.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioToolbarRoleText.h"
#include "ui/shell/JobCardRules.h"

namespace quillmark {
namespace {

constexpr double bannerRadius = 8;

} // namespace

InterruptedJobBanner::InterruptedJobBanner(AppState& state, InterruptedJobBannerFields fields,
                                           QWidget* parent)
    : QWidget(parent), state_(state), message_(new RoleText(StudioRole::alert, studioFont(12), this)),
      row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(14, 10, 14, 10);
    row_->setSpacing(12);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    message_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row_->addWidget(message_, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setFields(std::move(fields));
}

void InterruptedJobBanner::setFields(InterruptedJobBannerFields fields) {
    // Buttons are kept only when the list for the new fields equals the one for the old and
    // buttons already exist; the constructor's call compares against default fields with no
    // buttons yet, so it always builds.
    const bool sameButtons = bannerButtons(fields.message, fields.showsContinue, fields.canContinue) ==
                                 bannerButtons(fields_.message, fields_.showsContinue, fields_.canContinue) &&
                             !buttons_.empty();
    fields_ = std::move(fields);
    message_->setText(QString::fromStdString(fields_.message));
    // The accessible name follows the message, so the banner is announced by its text.
    setAccessibleName(message_->text());
    if (!sameButtons)
        rebuildButtons();
}

QString InterruptedJobBanner::message() const {
    return message_->text();
}

void InterruptedJobBanner::rebuildButtons() {
    // A button may be the one whose press led here, so it goes later.
    for (PillButton* button : buttons_) {
        row_->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    buttons_.clear();
    for (BannerButton kind : bannerButtons(fields_.message, fields_.showsContinue, fields_.canContinue)) {
        // The handlers are read when pressed, so values set later take effect.
        auto action = [this, kind] {
            switch (kind) {
            case BannerButton::openConversionSteps:
                // Opens the converter link through the folder actions; this button needs no field.
                state_.folders().openURL(QuillmarkLinks::converterURL());
                return;
            case BannerButton::continueJob:
                if (fields_.onContinue)
                    fields_.onContinue();
                return;
            case BannerButton::retryJob:
                if (fields_.onRetry)
                    fields_.onRetry();
                return;
            }
        };
        // Each button is appended after the message, which keeps the row's stretch, so the buttons
        // sit at the right end.
        auto* button = makeBannerPillButton(QString::fromUtf8(bannerButtonTitle(kind)), action, this);
        row_->addWidget(button, 0, Qt::AlignVCenter);
        buttons_.push_back(button);
    }
}

void InterruptedJobBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(StudioPalette::card());
    // The fill is inset half a pixel on each side and uses the same radius as the outline drawn on
    // top, so the corners of the two line up.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), bannerRadius, bannerRadius);
    drawControlOutline(painter, rect(), bannerRadius);
}

} // namespace quillmark
