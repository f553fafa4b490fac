/*
 * Builds the clip library's export row: three ghost buttons in a line and, below them, a progress
 * row with a bar and Cancel. Clicks and menu choices go straight to the export and rescue
 * controllers on the model. refresh() then recomputes enablement, the progress row's visibility
 * and the bar's fraction from the controllers' state and the selected project. It runs on every
 * controller change, on project list and selection changes, and on edits to the selected project.
 */
#include "ui/player/ClipLibraryExportButtons.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "app/rescue/RescueController.h"
#include "ui/kit/ControlOutline.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/player/ClipLibraryExportRules.h"

namespace quillmark {

// The bulk upscale's share done: the track, and the done part in the accent.
class UpscaleProgressBar : public QWidget {
  public:
    // A fixed 120×6 size; the radius taken from the height makes both the track and the fill
    // pill-shaped.
    explicit UpscaleProgressBar(QWidget* parent) : QWidget(parent) {
        setFixedSize(120, 6);
        setAccessibleName("Upscale progress");
    }
    void setFraction(double fraction) {
        // Out-of-range fractions are clamped, so 1.3 draws as full; an unchanged value skips the
        // repaint.
        fraction = std::clamp(fraction, 0.0, 1.0);
        if (fraction == fraction_)
            return;
        fraction_ = fraction;
        update();
    }
    double fraction() const { return fraction_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const double radius = height() / 2.0;
        painter.setBrush(StudioPalette::track());
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        // The track alone is faint on the light canvas.
        drawControlOutline(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius);
        if (fraction_ > 0) {
            painter.setBrush(StudioPalette::accent());
            // The fill is at least as wide as it is tall, so 0.01 (1.2 px of 120) still draws a
            // round 6 px dot instead of a sliver.
            painter.drawRoundedRect(QRectF(0, 0, std::max(fraction_ * width(), double(height())), height()),
                                    radius, radius);
        }
    }
    // Palette colours are read at paint time, so a palette change needs only a repaint.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            update();
        QWidget::changeEvent(event);
    }

  private:
    double fraction_ = 0;
};

namespace {

// The Cancel of the progress row: a borderless text button in the text colour.
class CancelButton : public StudioPlainButton {
  public:
    explicit CancelButton(QWidget* parent) : StudioPlainButton("Cancel", parent) {
        setFont(studioFont(12, QFont::Medium));
        setPadding(QMargins(4, 2, 4, 2));
        setTextColor(StudioPalette::ink());
    }

  protected:
    // The ink colour is copied into the button at construction, so it must be set again when the
    // palette changes.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
            setTextColor(StudioPalette::ink());
        StudioPlainButton::changeEvent(event);
    }
};

} // namespace

ClipLibraryExportButtons::ClipLibraryExportButtons(AppState& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    // false exports videos only; the second button passes true to add the photos.
    exportVideos_ =
        new StudioGhostButton("Export all videos", [this] { model_.exports().exportAllVideos(false); });
    exportVideos_->setToolTip(
        "Every clip in this project, at the master frame size, with audio. A full-size file "
        "already on this computer is copied.");
    exportAll_ = new StudioGhostButton("Export all videos and photos",
                                       [this] { model_.exports().exportAllVideos(true); });
    exportAll_->setToolTip(
        "Those full-size clips, plus the full-resolution photos. A finished file already on this "
        "computer is copied. Not the small wall thumbnails.");

    upscaleMenu_ = new QMenu(this);
    upscaleMenu_->setAccessibleName("Upscale all stills");
    // Each action captures its choice by value, so the item list does not need to outlive this
    // loop.
    for (const UpscaleAllItem& item : upscaleAllStillsItems())
        connect(upscaleMenu_->addAction(QString::fromStdString(item.title)), &QAction::triggered, this,
                [this, choice = item.choice] { model_.rescue().startBulkUpscale(choice); });
    upscale_ = new StudioGhostButton("Upscale all stills", [this] {
        // Pops the menu up 2 px below the button's bottom-left corner, mapped to global
        // coordinates.
        upscaleMenu_->popup(upscale_->mapToGlobal(QPoint(0, upscale_->height() + 2)));
    });
    upscale_->setToolTip(
        "Fast 2×, Studio 2×, and Print 2× stay on this computer. Creative upscale runs only when "
        "you choose it, and only on the stills. The master video stays on this computer.");
    upscale_->setAccessibleName("Upscale all stills");

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addWidget(exportVideos_);
    buttons->addWidget(exportAll_);
    buttons->addWidget(upscale_);
    buttons->addStretch(1);

    // The progress row starts out visible; the refresh() at the end of the constructor hides it
    // unless a bulk upscale is running.
    progressRow_ = new QWidget(this);
    progress_ = new UpscaleProgressBar(progressRow_);
    cancel_ = new CancelButton(progressRow_);
    cancel_->setToolTip("Stops this upscale. Stills already written stay. The project scan keeps going.");
    connect(cancel_, &QAbstractButton::clicked, this, [this] { model_.rescue().stopBulkUpscale(); });
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(10);
    progress->addWidget(progress_, 0, Qt::AlignVCenter);
    progress->addWidget(cancel_, 0, Qt::AlignVCenter);
    progress->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(buttons);
    column->addWidget(progressRow_);

    connect(&model_.exports(), &ExportController::changed, this, &ClipLibraryExportButtons::refresh);
    connect(&model_.rescue(), &RescueController::changed, this, &ClipLibraryExportButtons::refresh);
    connect(&model_, &AppState::projectListChanged, this, &ClipLibraryExportButtons::refresh);
    connect(&model_, &AppState::selectionChanged, this, &ClipLibraryExportButtons::refresh);
    // Changes to other projects are ignored; only the selected project's edits can change whether
    // it has stills.
    connect(&model_, &AppState::projectChanged, this, [this](const Uuid& id) {
        if (model_.selectedProjectID() == id)
            refresh();
    });
    // The first refresh sets the enablement and progress row before the widget is first shown.
    refresh();
}

void ClipLibraryExportButtons::refresh() {
    const QuillmarkProject* project = model_.selectedProject();
    // Example: a running download disables both exports and the upscale menu but leaves the
    // progress row hidden; a bulk upscale disables all three and shows the row.
    const ClipLibraryExportEnablement enablement = clipLibraryExportEnablement(
        {model_.exports().state().isDownloadingView, model_.rescue().state().isBulkUpscaling,
         project != nullptr && !project->frames.empty()});
    exportVideos_->setEnabled(enablement.exportButtons);
    exportAll_->setEnabled(enablement.exportButtons);
    upscale_->setEnabled(enablement.upscaleMenu);
    progressRow_->setVisible(enablement.progressRow);
    // The fraction is pushed even while the row is hidden, so the bar is current when the row
    // reappears.
    progress_->setFraction(model_.rescue().state().bulkUpscaleProgress);
}

} // namespace quillmark
