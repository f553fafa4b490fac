/*
 * Builds a stem card whose body switches between a player well with its controls and a "not split"
 * line, depending on whether the stem file is on disk. setPath checks the disk, updates the file
 * name, and flips visibility only when the file's existence changes. When the well is shown by the
 * application, it calls loadIntoPlayer, which loads the path into the card's ClipPlayerController
 * at stemPictureSize. Play toggles that controller, and followPlayer relabels the button on every
 * change the controller reports.
 */
#include "ui/player/StemCard.h"

#include <system_error>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"
#include "ui/player/AudioInventory.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/PlayerLayerView.h"

namespace quillmark {
namespace {

// Used by both the well and the missing line's minimum height, so the card keeps roughly its
// height when one replaces the other.
constexpr int wellHeight = 72;
// The stems' pictures are decoded no larger than this.
constexpr QSize stemPictureSize(640, 360);

// The picture well: the player's view on the well colour in a rounded
// rectangle. Coming on screen, it asks for the file to be loaded.
class StemWell : public QWidget {
  public:
    StemWell(ClipPlayerController& player, std::function<void()> onShown, QWidget* parent)
        : QWidget(parent), onShown_(std::move(onShown)) {
        setFixedHeight(wellHeight);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new PlayerLayerView(player, false, true, this));
    }

  protected:
    // Only the rounded backdrop is painted here; the player view is a child and draws on top of
    // it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, StudioPalette::pictureBackground());
    }

    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // Spontaneous shows come from the window system, for example when a window is restored.
        // Only shows the application makes, such as setPath revealing the well, start a load.
        if (!event->spontaneous())
            onShown_();
    }

  private:
    std::function<void()> onShown_;
};

bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload returns false for a missing or unreadable path instead of throwing,
    // and an empty path is ruled out before the disk is touched.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

} // namespace

StemCard::StemCard(const QString& title, ClipPlayerController& player, std::function<void()> reveal,
                   QWidget* parent)
    : DeskCardFrame(12, parent), player_(player) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(new StudioText(title, studioSerifFont(16, QFont::Medium), StudioRole::ink, 1, this));

    well_ = new StemWell(
        player_, [this] { loadIntoPlayer(); }, this);
    column->addWidget(well_);
    controls_ = new QWidget(this);
    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    play_ = new StudioGhostButton(
        QStringLiteral("Play"), [this] { player_.togglePlayback(); }, controls_);
    reveal_ = new StudioGhostButton(QStringLiteral("Reveal"), std::move(reveal), controls_);
    fileName_ = new StudioText({}, studioFont(11), StudioRole::muted, 1, controls_);
    row->addWidget(play_, 0, Qt::AlignVCenter);
    row->addWidget(reveal_, 0, Qt::AlignVCenter);
    row->addWidget(fileName_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addWidget(controls_);

    missing_ =
        new StudioText(QString::fromUtf8(stemNotSplitText), studioFont(12), StudioRole::muted, 0, this);
    missing_->setMinimumLineHeight(wellHeight);
    column->addWidget(missing_);
    column->addStretch(1);

    connect(&player_, &ClipPlayerController::changed, this, [this] { followPlayer(); });
    // The card starts in the "no file" state to match exists_ being false, so a first setPath with
    // a missing file changes no visibility.
    well_->hide();
    controls_->hide();
    followPlayer();
}

void StemCard::setPath(const std::filesystem::path& path) {
    const bool exists = fileExists(path);
    const bool samePath = path == path_;
    path_ = path;
    fileName_->setText(QString::fromStdString(path_.filename().string()));
    // Three cases. The same existing path set again does nothing more. A different existing file
    // while the well is on screen reloads it. A change in existence falls through to swap the
    // widgets.
    if (exists == exists_) {
        // A new stem file in a well already on screen replaces what it plays.
        if (exists && !samePath && well_->isVisible())
            loadIntoPlayer();
        return;
    }
    // Updated before the well is shown, because showing it calls loadIntoPlayer, which tests
    // exists_.
    exists_ = exists;
    missing_->setVisible(!exists_);
    controls_->setVisible(exists_);
    // Shown last, so the load sees the path.
    well_->setVisible(exists_);
}

void StemCard::loadIntoPlayer() {
    if (exists_)
        player_.load(path_, false, stemPictureSize);
}

void StemCard::followPlayer() {
    // The label follows the controller's state, not the click, so playback started or stopped
    // elsewhere is reflected here too.
    play_->setText(player_.isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

} // namespace quillmark
