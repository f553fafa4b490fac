/*
 * Builds the consent dialog for one PendingRescueDisclosure. It shows a body picked by the
 * request, a checkbox beside a clickable wrapping line, and the Cancel and Creative upscale
 * buttons. The checkbox's toggled signal drives the confirm button's enabled state, and the
 * confirm handler checks the box again before running onConfirm_ and accept(). The dialog paints
 * its own canvas and reapplies the checkbox colours when the palette changes.
 */
#include "ui/sheets/RescueDisclosureSheet.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioSheetBody.h"
#include "ui/kit/StudioSheetHeading.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/RescueDisclosureTexts.h"

namespace quillmark {
namespace {

// A wrapping text line that toggles its checkbox when clicked, as the box itself carries no
// visible text.
class ConsentLine : public StudioText {
  public:
    ConsentLine(const QString& text, QCheckBox* box, QWidget* parent)
        : StudioText(text, studioFont(13, QFont::Medium), StudioRole::ink, 0, parent), box_(box) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    // It toggles only when the release lands inside the line, so a press dragged off it does
    // nothing. The toggle emits toggled just like a click on the box.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (rect().contains(event->position().toPoint()))
            box_->toggle();
    }

  private:
    QCheckBox* box_;
};

} // namespace

RescueDisclosureSheet::RescueDisclosureSheet(const PendingRescueDisclosure& request,
                                             std::function<void()> onConfirm, QWidget* parent)
    : QDialog(parent), request_(request), onConfirm_(std::move(onConfirm)) {
    setWindowTitle(QStringLiteral("Creative upscale"));
    setFixedWidth(sheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(new StudioEyebrow(QStringLiteral("Creative upscale"), this));
    column->addWidget(new StudioSheetHeading(QStringLiteral("Creative upscale"), QString(), this));
    column->addWidget(new StudioSheetBody(bodyText(), false, this));

    // The box and its line beside it: the line wraps, and pressing it ticks
    // the box as pressing the box does.
    const QString consent = rescueDisclosureCheckbox(request_.isWedding);
    auto* consentRow = new QHBoxLayout;
    consentRow->setSpacing(6);
    checkbox_ = new QCheckBox(this);
    // The box shows no text, so it carries the consent words as its accessible name.
    checkbox_->setAccessibleName(consent);
    consentRow->addWidget(checkbox_, 0, Qt::AlignTop);
    auto* line = new ConsentLine(consent, checkbox_, this);
    consentRow->addWidget(line, 1);
    column->addLayout(consentRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    cancel_ = new StudioGhostButton(
        QStringLiteral("Cancel"), [this] { reject(); }, this);
    confirm_ = new StudioPrimaryButton(
        QStringLiteral("Creative upscale"), QString(), false,
        [this] {
            // Checked again here, so a press with the box unticked neither runs onConfirm_ nor
            // closes the sheet.
            if (!checkbox_->isChecked())
                return;
            if (onConfirm_)
                onConfirm_();
            accept();
        },
        this);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(confirm_);
    column->addLayout(buttons);
    // The enabled state follows every tick and untick, including ones made by pressing the consent
    // line.
    connect(checkbox_, &QCheckBox::toggled, confirm_, &QWidget::setEnabled);
    applyColours();
}

QString RescueDisclosureSheet::bodyText() const {
    // Only two flags of the request choose the body. staysOnThisMac is passed as the texts'
    // staysOnThisComputer.
    return rescueDisclosureBody(request_.isWedding, request_.staysOnThisMac);
}

void RescueDisclosureSheet::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

void RescueDisclosureSheet::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The checkbox's text and tick colours were set explicitly, so they are rebuilt from
    // StudioPalette here.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void RescueDisclosureSheet::applyColours() {
    QPalette colours = checkbox_->palette();
    colours.setColor(QPalette::WindowText, StudioPalette::ink());
    colours.setColor(QPalette::Highlight, StudioPalette::accent());
    checkbox_->setPalette(colours);
    update();
}

} // namespace quillmark
