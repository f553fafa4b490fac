/*
 * Builds and keeps up to date the card of one clip: a row holding the keep toggle, a poster well,
 * a text column and a numbers column. The player view, the caption overlay and the transport bar
 * are stacked inside the poster well. refresh() looks the clip up again by id whenever the
 * selected project, the selection, the master or the palette changes, and ends in followSession().
 * followSession() alone decides, from the shared playback session, whether this card shows the
 * live picture or its poster. Posters load through a cancellable task that runs only while the
 * card is shown and is keyed by path, so an unchanged path is not loaded twice. A plain click
 * toggles playback, Ctrl and Shift clicks go to the grid's actions, and edits go through AppState
 * or the Actions callbacks.
 */
#include "ui/player/MotionClipCard.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/exports/ExportController.h"
#include "app/folders/FolderActions.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "model/SocialFormat.h"
#include "ui/kit/ChipFlowLayout.h"
#include "ui/kit/ExportMenus.h"
#include "ui/kit/FreshBadge.h"
#include "ui/kit/LibraryTagRow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioSlider.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/StudioText.h"
#include "ui/player/ClipCaptionFace.h"
#include "ui/player/ClipCardMenu.h"
#include "ui/player/ClipCardTexts.h"
#include "ui/player/ClipLyricControls.h"
#include "ui/player/ClipLyricOverlay.h"
#include "ui/player/ClipLyricText.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/ClipTransportBar.h"
#include "ui/player/PlayerLayerView.h"
#include "ui/player/SmallSocialSizeMenu.h"

namespace quillmark {
namespace {

constexpr int cardPadding = 14;
constexpr int cardSpacing = 16;
constexpr double cardRadius = 14;
constexpr double posterRadius = 10;
// Alpha given to the accent colour for a grid-selected card's fill, so the tint shows at 14%.
constexpr double selectedFillOpacity = 0.14;
// A release this many pixels or more from the press, measured as a Manhattan distance, counts as a
// drag. A move of 3 right and 3 down already reaches it.
constexpr int dragThreshold = 6;
constexpr int volumeWidth = 110;

// A button that is one symbol in a colour of its own (the keep toggle, the
// length steps).
class SymbolButton : public StudioPlainButton {
  public:
    // The button is 8 px larger than its symbol on each axis, so the 22 px keep symbol sits
    // centred in a 30 px square with 4 px around it.
    SymbolButton(double side, QWidget* parent) : StudioPlainButton(QString(), parent), side_(side) {
        setFixedSize(static_cast<int>(side + 8), static_cast<int>(side + 8));
        setCursor(Qt::PointingHandCursor);
    }
    void setSymbol(const std::string& symbol, const QColor& colour) {
        symbol_ = symbol;
        colour_ = colour;
        update();
    }
    const std::string& symbol() const { return symbol_; }

  protected:
    // A disabled button draws its symbol in the muted colour instead of its own, which is how a
    // length step looks once refresh turns it off at a bound.
    void paintLabel(QPainter& painter) override {
        const QRectF box((width() - side_) / 2, (height() - side_) / 2, side_, side_);
        drawStudioSymbol(painter, symbol_, box, isEnabled() ? colour_ : StudioPalette::muted(), 1.8);
    }

  private:
    double side_;
    std::string symbol_;
    QColor colour_;
};

// The poster well: the poster picture or the placeholder and, while the clip
// is not current, the play badge. The player view and the lyric overlay lie
// over it as children; it passes every click to the card.
class PosterWell : public QWidget {
  public:
    explicit PosterWell(QWidget* parent) : QWidget(parent) {
        setFixedSize(MotionClipCard::posterWidth, MotionClipCard::posterHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Stores a pointer to the card's own poster_ rather than a copy. The well is the card's child,
    // so the optional it points to outlives it.
    void setFace(const std::optional<QImage>* poster, bool current) {
        poster_ = poster;
        current_ = current;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), posterRadius, posterRadius);
        painter.setClipPath(clip);
        painter.fillRect(rect(), StudioPalette::track());
        if (current_)
            return; // the player view paints the picture
        // Three checks run here: a pointer was set, the optional holds a picture, and that picture
        // is not null. If any fails, the accent placeholder is drawn in a 28 px square at the
        // centre.
        if (poster_ != nullptr && *poster_ && !(*poster_)->isNull()) {
            paintPicture(painter, QRectF(rect()), **poster_, true, 1.0, Qt::white);
        } else {
            const QRectF box(width() / 2.0 - 14, height() / 2.0 - 14, 28, 28);
            drawStudioSymbol(painter, "play.circle", box, StudioPalette::accent(), 1.2);
        }
        // The play badge: a dark disc with the triangle, in the middle.
        const QRectF badge(width() / 2.0 - 22, height() / 2.0 - 22, 44, 44);
        painter.setPen(Qt::NoPen);
        // 0.45 × 255 is 114.75, which the cast truncates to an alpha of 114.
        painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.45 * 255)));
        painter.drawEllipse(badge);
        // The adjusted box is 18 by 16 px inside the 44 px disc and sits one pixel right of
        // centre.
        drawStudioSymbol(painter, "play.fill", badge.adjusted(14, 14, -12, -14), StudioPalette::ink());
    }

  private:
    const std::optional<QImage>* poster_ = nullptr;
    bool current_ = false;
};

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The widgets are built once here. After that, only refresh and followSession change what they
// show, and the final refresh fills every text before the card first shows.
MotionClipCard::MotionClipCard(AppState& state, ClipPlaybackSession& playback, Uuid motionID, Actions actions,
                               PosterLoader loader, QWidget* parent)
    : QWidget(parent), state_(state), playback_(playback), motionID_(motionID), actions_(std::move(actions)),
      loader_(std::move(loader)) {
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    row->setSpacing(cardSpacing);
    row->setAlignment(Qt::AlignTop);

    auto* keep = new SymbolButton(22, this);
    keep_ = keep;
    connect(keep_, &QAbstractButton::clicked, this, [this] {
        // An unset toggleKeep leaves the button inert instead of calling an empty std::function,
        // which would throw bad_function_call.
        if (actions_.toggleKeep)
            actions_.toggleKeep();
    });
    auto* keepColumn = new QVBoxLayout;
    keepColumn->setContentsMargins(0, 8, 0, 0);
    keepColumn->addWidget(keep_);
    keepColumn->addStretch(1);
    row->addLayout(keepColumn);

    auto* well = new PosterWell(this);
    posterView_ = well;
    // The player view, overlay and transport bar are placed by hand over the well's rect, not by a
    // layout. The well's size is fixed, so these geometries stay valid.
    player_ = new PlayerLayerView(playback_.controller(), true, false, posterView_);
    player_->setGeometry(posterView_->rect());
    player_->hide();
    overlay_ = new ClipLyricOverlay(posterView_);
    overlay_->setGeometry(posterView_->rect());
    transport_ = new ClipTransportBar(
        playback_, motionID_, [this] { togglePlayback(); }, false, posterView_);
    const int barHeight = transport_->sizeHint().height();
    // With a bar 30 px high, for example, it sits at y 120 and is 264 px wide, 8 px in from the
    // left, right and bottom edges of the 280 by 158 well.
    transport_->setGeometry(8, posterHeight - barHeight - 8, posterWidth - 16, barHeight);
    transport_->hide();
    auto* posterColumn = new QVBoxLayout;
    posterColumn->addWidget(posterView_);
    posterColumn->addStretch(1);
    row->addLayout(posterColumn);

    textColumn_ = new QVBoxLayout;
    textColumn_->setSpacing(8);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    range_ = new StudioText(QString(), studioMonoFont(13, QFont::DemiBold), StudioRole::ink, 1, this);
    fresh_ = new FreshBadge(this);
    titleRow->addWidget(range_);
    titleRow->addWidget(fresh_);
    titleRow->addStretch(1);
    textColumn_->addLayout(titleRow);
    lyric_ = new StudioText(QString(), studioFont(13, QFont::Medium), StudioRole::accent, 0, this);
    textColumn_->addWidget(lyric_);
    reason_ = new StudioText(QString(), studioFont(12), StudioRole::muted, 0, this);
    textColumn_->addWidget(reason_);
    // The tag row goes here (index 3), rebuilt when the names or tags change.
    auto* lyricBox = new QWidget(this);
    auto* lyricLayout = new QVBoxLayout(lyricBox);
    lyricLayout->setContentsMargins(0, 0, 0, 0);
    lyricLayout->setSpacing(6);
    lyricControls_ = new ClipLyricControls(state_, motionID_, lyricBox);
    lyricLayout->addWidget(lyricControls_->lyricSwitch());
    lyricLayout->addWidget(lyricControls_->fontMenu(), 0, Qt::AlignLeft);
    // Until rebuildTags inserts the tag row, this box is item 3. Inserting the tag row at index 3
    // pushes it to 4, so adding an item above it would move the tag row's place.
    textColumn_->addWidget(lyricBox);

    // The actions wrap onto a second row on a narrow card rather than
    // widening it past the list.
    auto* actionBox = new QWidget(this);
    auto* actionRow = new ChipFlowLayout(10, actionBox);
    play_ = new StudioGhostButton(
        QStringLiteral("Play"), [this] { togglePlayback(); }, this);
    play_->setToolTip(
        QStringLiteral("Play only starts that card. Pause stops it. Tapping another card does not skip."));
    volume_ = new StudioSlider(0, 1, QStringLiteral("Clip volume"), this);
    volume_->setToolTip(QStringLiteral("Volume"));
    volume_->setFixedWidth(volumeWidth);
    // Volume changes go to the shared session, not to this card. followSession reads the level
    // back from the session while the card is current.
    connect(volume_, &StudioSlider::valueEdited, this, [this](double level) { playback_.setVolume(level); });
    stop_ = new StudioGhostButton(
        QStringLiteral("Stop"), [this] { playback_.stop(); }, this);
    viewLarger_ = new StudioGhostButton(
        QStringLiteral("View larger"),
        [this] {
            if (actions_.inspect)
                actions_.inspect();
        },
        this);
    exportPack_ = new StudioGhostButton(
        QStringLiteral("Export the pack…"),
        [this] {
            // Copies the sheet state, sets the export flag and writes the whole struct back, so
            // the other sheet flags keep their values.
            SheetState sheets = state_.sheets();
            sheets.isShowingExport = true;
            state_.setSheets(sheets);
        },
        this);
    exportClip_ = new StudioGhostButton(
        QStringLiteral("Export Clip"),
        [this] { state_.exports().exportClip(motionID_, ClipExportKind::defaultKinds()); }, this);
    exportClip_->setToolTip(QStringLiteral("This clip at the master frame size, with audio."));
    auto* sizes = new SmallSocialSizeMenu(state_, motionID_, this);
    // The casts give the braced list a single element type, QWidget*. A std::initializer_list
    // cannot be deduced from mixed pointer types.
    for (QWidget* widget :
         {static_cast<QWidget*>(play_), static_cast<QWidget*>(volume_), static_cast<QWidget*>(stop_),
          static_cast<QWidget*>(viewLarger_), static_cast<QWidget*>(exportPack_),
          static_cast<QWidget*>(exportClip_), static_cast<QWidget*>(sizes)})
        actionRow->addWidget(widget);
    textColumn_->addWidget(actionBox);
    textColumn_->addStretch(1);
    row->addLayout(textColumn_, 1);

    auto* numbers = new QVBoxLayout;
    numbers->setSpacing(8);
    score_ = new StudioText(QString(), studioMonoFont(12), StudioRole::ink, 1, this);
    score_->setAlignment(Qt::AlignRight);
    duration_ = new StudioText(QString(), studioMonoFont(12), StudioRole::muted, 1, this);
    duration_->setAlignment(Qt::AlignRight);
    auto* stepper = new QHBoxLayout;
    stepper->setSpacing(2);
    auto* down = new SymbolButton(12, this);
    auto* up = new SymbolButton(12, this);
    down->setSymbol("minus", StudioPalette::ink());
    up->setSymbol("plus", StudioPalette::ink());
    down->setAccessibleName(QStringLiteral("Duration"));
    down->setAccessibleDescription(QStringLiteral("Shorter"));
    up->setAccessibleName(QStringLiteral("Duration"));
    up->setAccessibleDescription(QStringLiteral("Longer"));
    durationDown_ = down;
    durationUp_ = up;
    // Both steps go through stepDuration. refresh decides whether each one is enabled.
    connect(down, &QAbstractButton::clicked, this, [this] { stepDuration(-1); });
    connect(up, &QAbstractButton::clicked, this, [this] { stepDuration(+1); });
    stepper->addStretch(1);
    stepper->addWidget(down);
    stepper->addWidget(up);
    numbers->addWidget(score_);
    numbers->addWidget(duration_);
    numbers->addLayout(stepper);
    numbers->addStretch(1);
    row->addLayout(numbers);

    // These hooks cover the selected project, the selection, the master preview and the playback
    // session. Session changes re-run only followSession, because they leave the clip's own data
    // unchanged.
    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &MotionClipCard::refresh);
    connect(&state_.master(), &MasterSession::changed, this, &MotionClipCard::refresh);
    connect(&playback_, &ClipPlaybackSession::changed, this, &MotionClipCard::followSession);
    connect(&playback_.controller(), &ClipPlayerController::changed, this, &MotionClipCard::followSession);
    refresh();
}

MotionClipCard::~MotionClipCard() = default;

// A linear search by id in the selected project. It returns null when no project is selected or
// the clip is gone. Each method here looks the clip up afresh rather than keeping the pointer
// across project changes.
const MotionCandidate* MotionClipCard::motion() const {
    const QuillmarkProject* project = state_.selectedProject();
    if (project == nullptr)
        return nullptr;
    const auto found = std::find_if(project->motions.begin(), project->motions.end(),
                                    [&](const MotionCandidate& motion) { return motion.id == motionID_; });
    return found == project->motions.end() ? nullptr : &*found;
}

bool MotionClipCard::isCurrent() const {
    return playback_.motionID() == motionID_;
}

// Does nothing without the clip or a resolved preview file from the master session. Otherwise it
// hands the session this clip's id, that file, and the clip's start and duration.
void MotionClipCard::togglePlayback() {
    const MotionCandidate* clip = motion();
    const std::optional<std::filesystem::path>& source = state_.master().state().resolvedPreviewURL;
    if (clip == nullptr || !source)
        return;
    playback_.toggle(motionID_, *source, clip->start, clip->duration);
}

void MotionClipCard::setGridSelected(bool selected) {
    if (gridSelected_ == selected)
        return;
    gridSelected_ = selected;
    update();
}

void MotionClipCard::setFocused(bool focused) {
    if (focused_ == focused)
        return;
    focused_ = focused;
    update();
}

void MotionClipCard::refresh() {
    const MotionCandidate* clip = motion();
    if (clip == nullptr)
        return; // the list drops a card whose clip went
    const QuillmarkProject* project = state_.selectedProject();
    // A static empty list means both branches of the conditional are lvalues of one type, so the
    // reference binds with no copy and nothing dangles.
    static const std::vector<TranscriptSegment> noLines;
    const auto& transcript = project != nullptr ? project->transcript : noLines;

    auto* keep = static_cast<SymbolButton*>(keep_);
    keep->setSymbol(clip->isSelected ? "checkmark.circle.fill" : "circle",
                    clip->isSelected ? StudioPalette::accent() : StudioPalette::muted());
    keep_->setAccessibleName(qt(clipKeepAccessibleName(clip->isSelected)));
    range_->setText(qt(clip->rangeLabel()));
    fresh_->setVisible(clip->isFresh);
    setAccessibleName(QStringLiteral("Clip ") + qt(clip->rangeLabel()));

    const std::string lyricText = clipLyricText(transcript, clip->start, clip->duration, clip->lyric);
    lyric_->setText(qt(lyricText));
    lyric_->setVisible(!lyricText.empty());
    lyric_->setFont(clip->includeLyrics ? clipCaptionFace(clip->captionFont, 13)
                                        : studioFont(13, QFont::Medium));
    overlay_->setCaption(qt(lyricOverlayLine(clip->includeLyrics, lyricText)), clip->captionFont);
    reason_->setText(qt(clip->reason));
    rebuildTags(*clip);

    score_->setText(qt(clipScoreText(clip->score)));
    duration_->setText(qt(clipDurationText(clip->duration)));
    // Down is enabled above clipMinimumDuration and up below the project's longest length, so at
    // either bound that step draws muted.
    const double longest = maxClipDuration(project);
    durationDown_->setEnabled(clip->duration > clipMinimumDuration);
    durationUp_->setEnabled(clip->duration < longest);

    // A hidden card only records the new path. showEvent then sees the mismatch with
    // loadedPosterKey_ and loads it.
    posterPath_ = actions_.posterPath ? actions_.posterPath(*clip) : std::nullopt;
    if (shown_ && loadedPosterKey_ != posterPath_)
        loadPoster();

    // The first refresh only records the range. After that, a changed start or duration is pushed
    // to the session: a trim from (4, 3) to (4, 2.5) calls updateRange with 4 and 2.5.
    const std::pair<double, double> range{clip->start, clip->duration};
    if (followedRange_ && *followedRange_ != range)
        playback_.updateRange(motionID_, clip->start, clip->duration);
    followedRange_ = range;
    followSession();
}

// Each name and tag is followed by the 0x1F separator, and 0x1E divides names from tags. So a name
// "A" with no tags and a tag "A" with no names give different keys. tags_ is a QPointer, so a row
// destroyed elsewhere reads as null and forces the rebuild.
void MotionClipCard::rebuildTags(const MotionCandidate& clip) {
    const std::vector<std::string> people = clipPersonNames(state_.selectedProject(), clip.personIDs);
    std::string key;
    for (const std::string& name : people)
        key += name + '\x1f';
    key += '\x1e';
    for (const std::string& tag : clip.tags)
        key += tag + '\x1f';
    if (tags_ && key == tagsKey_)
        return;
    tagsKey_ = key;
    delete tags_;
    tags_ = new LibraryTagRow(people, clip.tags, this);
    textColumn_->insertWidget(3, tags_);
}

// Everything here comes from the session. Current means the session's motion id is this card's,
// and playing also needs the controller to be playing. A current but paused clip therefore shows
// the player and transport while the button reads Play.
void MotionClipCard::followSession() {
    const bool current = isCurrent();
    const bool playing = current && playback_.controller().isPlaying();
    static_cast<PosterWell*>(posterView_)->setFace(&poster_, current);
    player_->setVisible(current);
    transport_->setVisible(current);
    // The caption stands above the transport bar while the bar shows.
    overlay_->setGeometry(0, 0, posterWidth, current ? transport_->geometry().top() : posterHeight);
    // lower and raise leave the stack as player, then overlay, then transport bar from bottom to
    // top, so the bar stays clickable above the caption.
    if (current) {
        player_->lower();
        transport_->raise();
    }
    play_->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    volume_->setVisible(current);
    stop_->setVisible(current);
    if (current)
        volume_->setRealValue(playback_.volume());
    update();
}

void MotionClipCard::stepDuration(int direction) {
    const MotionCandidate* clip = motion();
    if (clip == nullptr || !actions_.setDuration)
        return;
    const double next =
        steppedClipDuration(clip->duration, direction, maxClipDuration(state_.selectedProject()));
    // The model is called only when the stepped value differs, so a step that leaves the length
    // unchanged sends nothing.
    if (next != clip->duration)
        actions_.setDuration(next);
}

// The key is recorded first, so refresh and showEvent treat this path as handled while the task
// runs. An empty or missing path cancels any task, clears the picture and still emits
// posterLoaded.
void MotionClipCard::loadPoster() {
    loadedPosterKey_ = posterPath_;
    if (!posterPath_ || posterPath_->empty()) {
        posterTask_.cancel();
        poster_.reset();
        followSession();
        emit posterLoaded();
        return;
    }
    // A new load cancels the one before, whose picture then never lands, so
    // a stale poster cannot replace the newer one.
    posterTask_.start(
        [loader = loader_, path = *posterPath_](const TaskTicket& ticket) {
            // The worker captures copies of the loader and the path, not this, and hands the
            // ticket's stop token to the loader.
            return loader(path, posterPixels, ticket.stopToken());
        },
        [this](std::optional<QImage> picture) {
            poster_ = std::move(picture);
            followSession();
            emit posterLoaded();
        },
        [this](std::exception_ptr) {
            // A failed load, like an empty result, leaves no poster, so the well falls back to its
            // placeholder.
            poster_.reset();
            followSession();
            emit posterLoaded();
        });
}

void MotionClipCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    shown_ = true;
    // Loads when the path changed while the card was hidden, or when there is neither a picture
    // nor a running task, as after hideEvent cancelled one. A card already holding the poster for
    // the same path does nothing.
    if (loadedPosterKey_ != posterPath_ || (!poster_ && !posterTask_.isActive()))
        loadPoster();
}

void MotionClipCard::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    shown_ = false;
    // Cancelling also clears loadedPosterKey_, so the next showEvent sees a mismatch and starts
    // the load again. A poster that already finished is kept.
    if (posterTask_.isActive()) {
        posterTask_.cancel();
        loadedPosterKey_.reset();
    }
}

void MotionClipCard::changeEvent(QEvent* event) {
    // The keep symbol's colours are read from StudioPalette inside refresh, so re-running it makes
    // them follow the new palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    QWidget::changeEvent(event);
}

void MotionClipCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool strong = gridSelected_ || focused_;
    const double edge = strong ? 2 : 1;
    // The shape is inset by half the pen width so the stroke lies inside the widget. With a 2 px
    // edge, the rect shrinks by 1 px on every side.
    const QRectF shape = QRectF(rect()).adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2);
    QColor fill = StudioPalette::card();
    if (gridSelected_) {
        fill = StudioPalette::accent();
        fill.setAlphaF(selectedFillOpacity);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, cardRadius, cardRadius);
    // The border is accent when the card is selected, focused or current, and the rule colour
    // otherwise. Only grid selection also tints the fill.
    const QColor stroke = strong || isCurrent() ? StudioPalette::accent() : StudioPalette::rule();
    painter.setPen(QPen(stroke, edge));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, cardRadius, cardRadius);
}

void MotionClipCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    // The press point is kept for the drag test on release. Other buttons fall through to QWidget.
    pressPoint_ = event->position().toPoint();
    event->accept();
}

void MotionClipCard::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no matching left press goes to QWidget.
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    // A drag is the grid's rubber band, not a click.
    if ((event->position().toPoint() - pressPoint_).manhattanLength() >= dragThreshold)
        return;
    // Ctrl is tested before Shift, so a Ctrl+Shift click toggles rather than extends the range.
    if (event->modifiers() & Qt::ControlModifier) {
        if (actions_.gridToggle)
            actions_.gridToggle();
    } else if (event->modifiers() & Qt::ShiftModifier) {
        if (actions_.gridRange)
            actions_.gridRange();
    } else {
        togglePlayback();
    }
    event->accept();
}

void MotionClipCard::contextMenuEvent(QContextMenuEvent* event) {
    const MotionCandidate* clip = motion();
    if (clip == nullptr)
        return;
    QMenu menu(this);
    // The still exports of the clip's first frame (uncropped, no social
    // sizes), then the clip's own exports.
    addStillExportItems(menu, state_,
                        StillMenuInput{clip->start, FrameCropMode::source, std::nullopt, false});
    addClipExportItems(menu, state_, motionID_);
    for (const ClipCardMenuEntry& entry : clipCardMenu(*clip, posterPath_)) {
        // A divider is left out while the menu is still empty, so it never leads the menu.
        if (entry.dividerBefore && !menu.isEmpty())
            menu.addSeparator();
        QAction* item = menu.addAction(qt(entry.title));
        // Each entry captures only its action and looks the clip up again when triggered, so it
        // does nothing if the clip disappeared while the menu was open.
        connect(item, &QAction::triggered, this, [this, action = entry.action] {
            const MotionCandidate* current = motion();
            if (current == nullptr)
                return;
            switch (action) {
            case ClipCardMenuAction::toggleLyrics:
                state_.setIncludeLyrics(!current->includeLyrics, motionID_);
                break;
            case ClipCardMenuAction::addKeyword:
                state_.packJob().addKeywordToMotion(motionID_);
                break;
            case ClipCardMenuAction::revealClip:
                state_.folders().reveal(current->filePath);
                break;
            case ClipCardMenuAction::revealPoster:
                if (posterPath_)
                    state_.folders().reveal(*posterPath_);
                break;
            case ClipCardMenuAction::revealMaster: {
                const QuillmarkProject* project = state_.selectedProject();
                // With no project selected, revealBookmark receives an empty optional.
                state_.folders().revealBookmark(project != nullptr ? project->sourceBookmark : std::nullopt);
                break;
            }
            }
        });
    }
    // exec blocks until the menu closes. The menu lives on the stack, so it and its entries go
    // away on return.
    menu.exec(event->globalPos());
}

} // namespace quillmark
