/*
 * Builds the clip inspector as a column of header, player row and action row, then keeps it in
 * step with the selected project and the shared playback session. Each refresh looks the clip up
 * by motionID_ in the selected project's motions. It pushes the clip's range, caption, lyric font
 * and keep state into the child widgets, then calls followSession, which shows the player view
 * only while the session's motion ID is this clip's. The stage click, the space key and the
 * transport bar all start or stop playback through togglePlayback. Keys reach handleKey only
 * between showEvent and hideEvent, through a monitor token kept in keyToken_, where 0 means none
 * is installed.
 */
#include "ui/player/MotionInspector.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/exports/ExportController.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "model/SocialFormat.h"
#include "ui/kit/ExportMenus.h"
#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioIconButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/StudioText.h"
#include "ui/player/ClipCaptionFace.h"
#include "ui/player/ClipCardTexts.h"
#include "ui/player/ClipInspectorKeys.h"
#include "ui/player/ClipLyricControls.h"
#include "ui/player/ClipLyricOverlay.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/ClipTransportBar.h"
#include "ui/player/PlayerLayerView.h"
#include "ui/player/SmallSocialSizeMenu.h"
#include "ui/shell/KeyMonitor.h"

namespace quillmark {
namespace {

// Outer margin on all four sides of the inspector column; inspectorSpacing is the gap between the
// header, the player row and the bottom row.
constexpr int inspectorPadding = 24;
constexpr int inspectorSpacing = 16;
// Corner radius of the stage's black frame, in pixels.
constexpr double stageRadius = 14;

// Converts the model's std::string text for Qt widgets; used for titles, tooltips, accessible
// names and captions throughout.
QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// A step button: the chevron on the card fill in a 36 × 72 rounded box.
class StepButton : public StudioPlainButton {
  public:
    // The button shows only a symbol, so the same help text serves as both its tooltip and its
    // accessible name.
    StepButton(std::string symbol, QWidget* parent)
        : StudioPlainButton(QString(), parent), symbol_(std::move(symbol)) {
        setFixedSize(36, 72);
        setToolTip(qt(clipStepHelpText(symbol_)));
        setAccessibleName(qt(clipStepHelpText(symbol_)));
    }

  protected:
    void paintLabel(QPainter& painter) override {
        painter.setPen(Qt::NoPen);
        painter.setBrush(StudioPalette::card());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        // A 16 × 16 box centred in the button: at the fixed 36 × 72 size it starts at (10, 28).
        const QRectF box(width() / 2.0 - 8, height() / 2.0 - 8, 16, 16);
        // A step that refresh has disabled, because canGoPrevious_ or canGoNext_ is false, draws
        // its chevron in the muted colour.
        drawStudioSymbol(painter, symbol_, box, isEnabled() ? StudioPalette::ink() : StudioPalette::muted(),
                         2.2);
    }

  private:
    std::string symbol_;
};

// The keep button: symbol and title by the clip's keep state.
class KeepButton : public StudioPlainButton {
  public:
    explicit KeepButton(QWidget* parent) : StudioPlainButton(QString(), parent) {
        setFont(studioFont(13, QFont::Medium));
        // The 24-pixel left padding leaves room for the 16-pixel symbol drawn at x = 2, so the
        // size hint matches where paintLabel draws the text.
        setPadding(QMargins(24, 6, 4, 6));
    }
    // updateGeometry is called because a new title can change the button's size hint; update
    // repaints so the new symbol shows.
    void setLabel(const ClipKeepLabel& label) {
        symbol_ = label.symbol;
        setText(qt(label.title));
        setAccessibleName(text());
        updateGeometry();
        update();
    }
    const std::string& symbol() const { return symbol_; }

  protected:
    void paintLabel(QPainter& painter) override {
        // The symbol sits 2 pixels from the left edge, centred vertically; the text starts at x =
        // 24 to match the constructor's padding.
        const QRectF box(2, height() / 2.0 - 8, 16, 16);
        drawStudioSymbol(painter, symbol_, box, StudioPalette::ink(), 1.6);
        painter.setPen(StudioPalette::ink());
        painter.setFont(font());
        painter.drawText(rect().adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

  private:
    std::string symbol_;
};

// The stage: black in a rounded frame; while the clip is not current, a play
// badge in the middle. The player view and the lyric overlay lie over it as
// children that take no clicks, so a click anywhere reaches the inspector.
class Stage : public QWidget {
  public:
    explicit Stage(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A 320 × 180 floor keeps a 16:9 stage usable when the inspector is small.
        setMinimumSize(320, 180);
    }
    void setCurrent(bool current) {
        current_ = current;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(rect()), stageRadius, stageRadius);
        // While this clip is the session's current one, the visible player view covers the black,
        // so no badge is drawn.
        if (current_)
            return;
        // A 52 × 52 circle centred on the stage. The symbol box inset from it is 20 × 20 (52 − 17
        // − 15 wide, 52 − 16 − 16 high) and sits 1 pixel right of centre.
        const QRectF badge(width() / 2.0 - 26, height() / 2.0 - 26, 52, 52);
        painter.setBrush(StudioPalette::card());
        painter.drawEllipse(badge);
        drawStudioSymbol(painter, "play.fill", badge.adjusted(17, 16, -15, -16), StudioPalette::ink());
    }
    // The stage has no layout, so each child widget, here the player view and the lyric overlay,
    // is stretched to the stage's full rect on every resize.
    void resizeEvent(QResizeEvent*) override {
        for (QObject* child : children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                widget->setGeometry(rect());
    }

  private:
    bool current_ = false;
};

} // namespace

MotionInspector::MotionInspector(AppState& state, ClipPlaybackSession& playback, KeyMonitors& keys,
                                 Uuid motionID, Actions actions, QWidget* parent)
    : QWidget(parent), state_(state), playback_(playback), keys_(keys), motionID_(motionID),
      actions_(std::move(actions)) {
    // Three rows are stacked: the header, the player row (stretch 1, so it takes the spare height)
    // and the action row.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(inspectorPadding, inspectorPadding, inspectorPadding, inspectorPadding);
    column->setSpacing(inspectorSpacing);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(new StudioEyebrow(QStringLiteral("Clip"), this));
    heading_ = new StudioText(QString(), studioSerifFont(26, QFont::Medium), StudioRole::ink, 1, this);
    titles->addWidget(heading_);
    caption_ = new StudioText(QString(), studioFont(13), StudioRole::muted, 0, this);
    titles->addWidget(caption_);
    header->addLayout(titles, 1);
    tag_ = new StudioPlainButton(QStringLiteral("+ Tag"), this);
    tag_->setFont(studioFont(12, QFont::Medium));
    tag_->setTextColor(StudioPalette::ink());
    tag_->setPadding(QMargins(8, 4, 8, 4));
    tag_->setToolTip(QStringLiteral("Add keyword…"));
    // The lambda reads motionID_ when clicked, so after setMotion the keyword goes to the clip now
    // shown.
    connect(tag_, &QAbstractButton::clicked, this,
            [this] { state_.packJob().addKeywordToMotion(motionID_); });
    header->addWidget(tag_, 0, Qt::AlignTop);
    close_ = new StudioIconButton(
        QStringLiteral("xmark"), QStringLiteral("Close"),
        [this] {
            // Each action is optional: an empty std::function is skipped instead of called.
            if (actions_.close)
                actions_.close();
        },
        this);
    header->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* playerRow = new QHBoxLayout;
    playerRow->setSpacing(12);
    previous_ = new StepButton("chevron.left", this);
    next_ = new StepButton("chevron.right", this);
    // Both the step flag and the action are checked, so a programmatic click on a disabled step
    // does nothing.
    connect(previous_, &QAbstractButton::clicked, this, [this] {
        if (canGoPrevious_ && actions_.previous)
            actions_.previous();
    });
    connect(next_, &QAbstractButton::clicked, this, [this] {
        if (canGoNext_ && actions_.next)
            actions_.next();
    });
    auto* stage = new Stage(this);
    stage_ = stage;
    // The view is created hidden as a child of the stage, fitting rather than filling the picture
    // and taking no clicks. followSession shows it once this clip is the session's current one.
    player_ = new PlayerLayerView(playback_.controller(), false, false, stage_);
    player_->hide();
    overlay_ = new ClipLyricOverlay(stage_);
    auto* stageColumn = new QVBoxLayout;
    // Kept so rebuildTransport can swap the transport bar inside this same layout.
    stageColumn_ = stageColumn;
    stageColumn->setSpacing(10);
    stageColumn->addWidget(stage_, 1);
    // The bar is bound to motionID_ at construction; setMotion replaces it through
    // rebuildTransport.
    transport_ = new ClipTransportBar(
        playback_, motionID_, [this] { togglePlayback(); }, true, this);
    stageColumn->addWidget(transport_);
    playerRow->addWidget(previous_, 0, Qt::AlignVCenter);
    playerRow->addLayout(stageColumn, 1);
    playerRow->addWidget(next_, 0, Qt::AlignVCenter);
    column->addLayout(playerRow, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(16);
    keep_ = new KeepButton(this);
    connect(keep_, &QAbstractButton::clicked, this, [this] {
        if (actions_.toggleKeep)
            actions_.toggleKeep();
    });
    bottom->addWidget(keep_);
    lyricControls_ = new ClipLyricControls(state_, motionID_, this);
    bottom->addWidget(lyricControls_->lyricSwitch());
    bottom->addWidget(lyricControls_->fontMenu());
    bottom->addStretch(1);
    bottom->addWidget(new StudioGhostButton(
        QStringLiteral("Export the pack…"),
        [this] {
            // Copies the sheet record, sets the export flag and writes the whole record back
            // through setSheets.
            SheetState sheets = state_.sheets();
            sheets.isShowingExport = true;
            state_.setSheets(sheets);
        },
        this));
    auto* exportClip = new StudioGhostButton(
        QStringLiteral("Export Clip"),
        [this] { state_.exports().exportClip(motionID_, ClipExportKind::defaultKinds()); }, this);
    exportClip->setToolTip(QStringLiteral("This clip at the master frame size, with audio."));
    bottom->addWidget(exportClip);
    sizes_ = new SmallSocialSizeMenu(state_, motionID_, this);
    bottom->addWidget(sizes_);
    column->addLayout(bottom);

    // Refreshes when the selected project changes and follows the session on each playback change.
    // The last refresh fills the widgets for the initial clip.
    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&playback_, &ClipPlaybackSession::changed, this, &MotionInspector::followSession);
    refresh();
}

// A monitor still installed (non-zero token) is removed, so KeyMonitors is not left holding a
// handler into a destroyed widget.
MotionInspector::~MotionInspector() {
    if (keyToken_ != 0)
        keys_.remove(keyToken_);
}

// The new ID and flags are stored before rebuildTransport, because it binds the new bar to
// motionID_. refresh then updates the texts, the step buttons and the session's range.
void MotionInspector::setMotion(const Uuid& motionID, bool canGoPrevious, bool canGoNext) {
    motionID_ = motionID;
    canGoPrevious_ = canGoPrevious;
    canGoNext_ = canGoNext;
    lyricControls_->setMotionID(motionID);
    sizes_->setMotionID(motionID);
    rebuildTransport();
    refresh();
}

// Compares only IDs, so it holds whenever the session's motion is this clip, whether or not it is
// playing.
bool MotionInspector::isCurrent() const {
    return playback_.motionID() == motionID_;
}

// Needs a selected project, a resolved preview file and this clip in the project's motions; when
// any is missing the call does nothing. Otherwise the session gets the clip's ID, source, start
// and duration to toggle.
void MotionInspector::togglePlayback() {
    const QuillmarkProject* project = state_.selectedProject();
    const std::optional<std::filesystem::path>& source = state_.master().state().resolvedPreviewURL;
    if (project == nullptr || !source)
        return;
    const auto found = std::find_if(project->motions.begin(), project->motions.end(),
                                    [&](const MotionCandidate& motion) { return motion.id == motionID_; });
    if (found == project->motions.end())
        return;
    playback_.toggle(motionID_, *source, found->start, found->duration);
}

// The step buttons are set first so they stay right with no project or a missing clip. In those
// cases the texts, keep label and session range keep their previous values.
void MotionInspector::refresh() {
    const QuillmarkProject* project = state_.selectedProject();
    previous_->setEnabled(canGoPrevious_);
    next_->setEnabled(canGoNext_);
    if (project == nullptr)
        return;
    const auto found = std::find_if(project->motions.begin(), project->motions.end(),
                                    [&](const MotionCandidate& motion) { return motion.id == motionID_; });
    if (found == project->motions.end())
        return;
    const MotionCandidate& motion = *found;
    heading_->setText(qt(motion.rangeLabel()));
    const std::string captionText = clipInspectorCaption(project->transcript, motion);
    caption_->setText(qt(captionText));
    // With lyrics on, the caption uses the clip's caption face at 15 points; otherwise the plain
    // 13-point font.
    caption_->setFont(motion.includeLyrics ? clipCaptionFace(motion.captionFont, 15) : studioFont(13));
    // The overlay gets only the first line of the caption, and an empty string while lyrics are
    // off.
    overlay_->setCaption(motion.includeLyrics ? qt(firstTextLine(captionText)) : QString(),
                         motion.captionFont);
    // keep_ is created as a KeepButton in the constructor, so this cast holds.
    static_cast<KeepButton*>(keep_)->setLabel(clipInspectorKeepLabel(motion.isSelected));
    // A trim made elsewhere moves the loop of the loaded clip.
    playback_.updateRange(motionID_, motion.start, motion.duration);
    // Ends by matching the stage badge and player view to the session, as followSession does on
    // each session change.
    followSession();
}

void MotionInspector::followSession() {
    const bool current = isCurrent();
    static_cast<Stage*>(stage_)->setCurrent(current);
    player_->setVisible(current);
    // Raising keeps the lyric overlay above its sibling player view inside the stage.
    overlay_->raise();
}

// Returns true when the key was used or swallowed, false to let it pass to other handlers.
bool MotionInspector::handleKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keys belong to the inspector's own window: in Settings, another
    // window or a prompt opened from here they pass.
    if (!isVisible() || QApplication::activeWindow() != window())
        return false;
    // clipInspectorKey turns the key, the Ctrl state and both step flags into one action; swallow
    // consumes the key without acting.
    switch (clipInspectorKey(key, modifiers.testFlag(Qt::ControlModifier), canGoPrevious_, canGoNext_)) {
    case ClipInspectorKey::pass:
        return false;
    case ClipInspectorKey::mute:
        playback_.toggleMute();
        return true;
    case ClipInspectorKey::playToggle:
        togglePlayback();
        return true;
    // The step flags were already given to clipInspectorKey, so only the action's presence is
    // checked here.
    case ClipInspectorKey::previous:
        if (actions_.previous)
            actions_.previous();
        return true;
    case ClipInspectorKey::next:
        if (actions_.next)
            actions_.next();
        return true;
    case ClipInspectorKey::close:
        if (actions_.close)
            actions_.close();
        return true;
    case ClipInspectorKey::swallow:
        return true;
    }
    // Reached only for a value outside the listed cases.
    return false;
}

void MotionInspector::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The token check stops a repeated show from installing a second monitor.
    if (keyToken_ == 0)
        keyToken_ = keys_.add([this](const QKeyEvent& key) { return handleKey(key.key(), key.modifiers()); });
}

void MotionInspector::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Resetting the token to 0 lets the next show install again and tells the destructor nothing
    // is left to remove.
    if (keyToken_ != 0) {
        keys_.remove(keyToken_);
        keyToken_ = 0;
    }
}

void MotionInspector::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        // The tag's text colour is set explicitly, so a palette change must reapply it from
        // StudioPalette.
        tag_->setTextColor(StudioPalette::ink());
        update();
    }
    QWidget::changeEvent(event);
}

void MotionInspector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The inspector paints its own canvas colour behind all its children.
    painter.fillRect(rect(), StudioPalette::canvas());
}

void MotionInspector::rebuildTransport() {
    // The bar belongs to one clip; a step gives the next clip its own.
    auto* bar = new ClipTransportBar(
        playback_, motionID_, [this] { togglePlayback(); }, true, this);
    // replaceWidget returns the layout item that held the old bar, and that item is deleted here.
    // The item does not own the widget, so the old bar is deleted on the next line.
    delete stageColumn_->replaceWidget(transport_, bar);
    delete transport_;
    transport_ = bar;
}

// Offers still exports at the clip's start frame with the source crop, followed by the clip
// exports. No menu opens when there is no project or the clip is missing.
void MotionInspector::contextMenuEvent(QContextMenuEvent* event) {
    const QuillmarkProject* project = state_.selectedProject();
    if (project == nullptr)
        return;
    const auto found = std::find_if(project->motions.begin(), project->motions.end(),
                                    [&](const MotionCandidate& motion) { return motion.id == motionID_; });
    if (found == project->motions.end())
        return;
    QMenu menu(this);
    addStillExportItems(menu, state_,
                        StillMenuInput{found->start, FrameCropMode::source, std::nullopt, false});
    addClipExportItems(menu, state_, motionID_);
    menu.exec(event->globalPos());
}

void MotionInspector::mouseReleaseEvent(QMouseEvent* event) {
    // The stage and its children ignore the mouse, so a left release over the stage lands here.
    // The stage is a direct child, so its geometry is in this widget's coordinates.
    if (event->button() == Qt::LeftButton && stage_->geometry().contains(event->position().toPoint())) {
        togglePlayback();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace quillmark
