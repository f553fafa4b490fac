/*
 * Builds the bar's widgets once and refreshes them from a look computed by generateMoreBarLook:
 * setFields stores the owner's values and actions, apply turns the values into texts, visibility
 * and enabled states, and each click calls whatever action is stored at that moment.
 * BarProgressStrip draws the progress line and runs a repaint timer only while the amount is
 * unknown and the strip is visible.
 */
#include "ui/shell/GenerateMoreBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "ui/kit/AppVersionMark.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"

namespace quillmark {
namespace {

// The capsule label of every button of the bar: ink when it responds, the
// muted colour when it does not.
class BarPill : public StudioPlainButton {
  public:
    explicit BarPill(QWidget* parent) : StudioPlainButton(QString(), parent) {
        setFont(studioFont(12, QFont::Medium));
        setPadding(QMargins(12, 8, 12, 8));
        applyColours();
    }

  protected:
    // Recolours on enabled changes as well as palette changes, so a disabled pill turns muted
    // without apply having to set its colour.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange ||
            event->type() == QEvent::ApplicationPaletteChange)
            applyColours();
        StudioPlainButton::changeEvent(event);
    }

  private:
    void applyColours() {
        setTextColor(isEnabled() ? StudioPalette::ink() : StudioPalette::muted());
        setCapsule(std::nullopt, StudioPalette::outline());
    }
};

void setPill(StudioPlainButton* pill, bool shown, const std::string& title, bool enabled) {
    pill->setText(QString::fromStdString(title));
    pill->setEnabled(enabled);
    pill->setVisible(shown);
    // A new title changes the pill's size hint, so the row is asked to lay out again.
    pill->updateGeometry();
}

} // namespace

GenerateMoreBar::GenerateMoreBar(AppState& state, GenerateMoreBarFields fields, QWidget* parent)
    : QWidget(parent), state_(state), progress_(new BarProgressStrip(this)),
      mainLine_(new StudioText({}, studioFont(12), StudioRole::ink, 0, this)),
      secondLine_(new StudioText({}, studioFont(11), StudioRole::muted, 0, this)), cancel_(new BarPill(this)),
      skip_(new BarPill(this)), generateMore_(new BarPill(this)), download_(new BarPill(this)),
      menu_(new QMenu(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(8);
    column->addWidget(progress_);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(mainLine_);
    texts->addWidget(secondLine_);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    for (StudioPlainButton* pill : {cancel_, skip_, generateMore_, download_})
        row->addWidget(pill, 0, Qt::AlignVCenter);
    column->addLayout(row);

    auto* mark = new AppVersionMark(this);
    mark->setAlignment(Qt::AlignRight);
    column->addWidget(mark, 0, Qt::AlignRight);

    // Each handler reads fields_ when clicked instead of capturing the action, so actions swapped
    // in by a later setFields take effect without reconnecting.
    connect(cancel_, &QAbstractButton::clicked, this, [this] {
        if (fields_.onCancel)
            fields_.onCancel();
    });
    connect(skip_, &QAbstractButton::clicked, this, [this] {
        if (fields_.onSkip)
            fields_.onSkip();
    });
    connect(generateMore_, &QAbstractButton::clicked, this, [this] {
        if (fields_.action)
            fields_.action();
    });
    connect(download_, &QAbstractButton::clicked, this, [this] {
        // As a menu, the download pops up just under the button's bottom-left corner, and the menu
        // is rebuilt on each press so its first title follows the current export options.
        if (look_.downloadIsMenu)
            stillDownloadMenu()->popup(download_->mapToGlobal(QPoint(0, download_->height())));
        else if (fields_.onDownload)
            fields_.onDownload();
    });
    setFields(std::move(fields));
    // setFields skips apply when the values equal those of the default-constructed fields_, so
    // apply runs here to fill the look and the widgets at least once.
    apply();
}

GenerateMoreBar::~GenerateMoreBar() = default;

void GenerateMoreBar::setFields(GenerateMoreBarFields fields) {
    // The has flags are overwritten from the actions before comparing, so what the owner put in
    // them is ignored; the actions are never compared, yet the new ones are always stored.
    fields.values.hasCancel = bool(fields.onCancel);
    fields.values.hasSkip = bool(fields.onSkip);
    fields.values.hasStillDownload = bool(fields.onStillDownload);
    const bool same = fields.values == fields_.values;
    fields_ = std::move(fields);
    if (!same)
        apply();
}

void GenerateMoreBar::apply() {
    look_ = generateMoreBarLook(fields_.values);
    progress_->setProgress(look_.progress, look_.barValue);
    // The progress is set before the visibility, so the strip's show and hide events check the
    // timer against the new kind.
    progress_->setVisible(look_.progress != BarProgress::none);
    mainLine_->setText(QString::fromStdString(look_.mainLine));
    secondLine_->setText(QString::fromStdString(look_.secondLine.value_or(std::string())));
    secondLine_->setVisible(look_.secondLine.has_value());
    setPill(cancel_, look_.showsCancel, "Cancel", true);
    setPill(skip_, look_.showsSkip, fields_.values.skipTitle, true);
    setPill(generateMore_, look_.showsGenerateMore, look_.generateMoreTitle, look_.generateMoreEnabled);
    // The download pill is always shown; only its title and enabled state change.
    setPill(download_, true, look_.downloadTitle, look_.downloadEnabled);
    download_->setAccessibleDescription(look_.downloadIsMenu ? QStringLiteral("menu") : QString());
}

QMenu* GenerateMoreBar::stillDownloadMenu() {
    menu_->clear();
    for (const StillDownloadItem& item : stillDownloadItems(state_.exportOptions())) {
        if (!item.title) {
            menu_->addSeparator();
            continue;
        }
        // Each action captures its quality by value, so it outlives the items vector, and still
        // looks up onStillDownload in fields_ when triggered.
        menu_->addAction(QString::fromStdString(*item.title), this, [this, quality = item.quality] {
            if (fields_.onStillDownload)
                fields_.onStillDownload(quality);
        });
    }
    return menu_;
}

void GenerateMoreBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    // A one-pixel rule along the top edge separates the bar from the content above it.
    painter.fillRect(QRect(0, 0, width(), 1), StudioPalette::rule());
}

BarProgressStrip::BarProgressStrip(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(4);
}

void BarProgressStrip::setProgress(BarProgress kind, double value) {
    // Equal input returns early, so apply can call this on every refresh without touching the
    // timer or repainting.
    if (kind == kind_ && value == value_)
        return;
    kind_ = kind;
    value_ = value;
    updateTimer();
    update();
}

bool BarProgressStrip::isAnimating() const {
    return timerID_ != 0;
}

void BarProgressStrip::updateTimer() {
    // Animation runs only for an indeterminate strip that is visible; the bar or none kind, or a
    // hidden strip, stops the timer, and timerID_ is 0 exactly when no timer runs.
    const bool wanted = kind_ == BarProgress::indeterminate && isVisible();
    if (wanted && !timerID_)
        timerID_ = startTimer(33);
    else if (!wanted && timerID_) {
        killTimer(timerID_);
        timerID_ = 0;
    }
}

void BarProgressStrip::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timerID_)
        return QWidget::timerEvent(event);
    // At a 33 ms interval the 60 phases make one sweep take about two seconds.
    phase_ = (phase_ + 1) % 60;
    update();
}

void BarProgressStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateTimer();
}

void BarProgressStrip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    updateTimer();
}

void BarProgressStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(0, 0, width(), height());
    const double radius = height() / 2.0;
    painter.setBrush(StudioPalette::track());
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(StudioPalette::accent());
    if (kind_ == BarProgress::bar) {
        // The fill is width times value_, so 0.4 on a 300-pixel strip fills 120 pixels; value_
        // comes from barValue, which is capped at 1.
        painter.drawRoundedRect(QRectF(0, 0, width() * value_, height()), radius, radius);
    } else if (kind_ == BarProgress::indeterminate) {
        const double segment = width() / 4.0;
        // A quarter-width segment starts fully left of the track and moves by (width + segment) /
        // 60 per tick: for width 200 and segment 50, phase 0 starts at -50, phase 30 at 75, phase
        // 59 at about 196.
        const double start = (width() + segment) * phase_ / 60.0 - segment;
        // Clipping to the track hides whatever part of the segment lies outside the strip at
        // either end.
        painter.setClipRect(track);
        painter.drawRoundedRect(QRectF(start, 0, segment, height()), radius, radius);
    }
}

} // namespace quillmark
