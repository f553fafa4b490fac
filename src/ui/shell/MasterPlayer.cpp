/*
 * Plays the stage's master and edits its In–Out range. The picture area stacks video, the nearest
 * still and a failure card in one grid cell, and showPicture() picks which one shows. Below it sit
 * the transport panel, the 4K upscale notice and the AV1 caption. The controller's changed signal
 * drives followController(), which updates the transport, picture and notices; changes to this
 * player's project drive followProject(), which updates the strip and range texts. Mark and range
 * edits go through the pack job controller. The player keeps the model's playhead seconds in step,
 * and the [ and ] keys reach it through the shared key monitors.
 */
#include "ui/shell/MasterPlayer.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "model/DisplayTexts.h"
#include "model/FrameMotionLists.h"
#include "platform/system/UserDefaults.h"
#include "ui/kit/BannerPills.h"
#include "ui/kit/PlayerControlButton.h"
#include "ui/kit/ScrubStrip.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSlider.h"
#include "ui/kit/StudioText.h"
#include "ui/kit/StudioToolbarRoleText.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/PlayerLayerView.h"
#include "ui/review/StillThumbnail.h"
#include "ui/shell/KeyMonitor.h"
#include "ui/shell/MasterPlayerRules.h"
#include "ui/shell/StageMenu.h"

namespace quillmark {
namespace {

// A region filled with one palette role; `topRule` draws the 1-pt hairline
// along its top edge.
class RoleArea : public QWidget {
  public:
    // The colour is looked up from the role at each paint, so an appearance change shows on the
    // next repaint.
    RoleArea(StudioRole role, bool topRule, QWidget* parent)
        : QWidget(parent), role_(role), topRule_(topRule) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), StudioPalette::color(role_));
        if (topRule_)
            painter.fillRect(QRect(0, 0, width(), 1), StudioPalette::rule());
    }

  private:
    StudioRole role_;
    bool topRule_;
};

// The message card of a master that cannot play: clicks pass through it.
class MessageCard : public QWidget {
  public:
    explicit MessageCard(QWidget* parent) : QWidget(parent) {
        // Mouse events pass through to the picture area beneath, so its context menu still opens
        // over the card.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(StudioPalette::card());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

RoleText* monoText(StudioRole role, int width, Qt::Alignment alignment, QWidget* parent) {
    auto* text = new RoleText(role, studioMonoFont(11, QFont::Medium), parent);
    // A width of 0 leaves the text free to size itself.
    if (width > 0)
        text->setFixedWidth(width);
    text->setAlignment(alignment | Qt::AlignVCenter);
    return text;
}

} // namespace

MasterPlayer::MasterPlayer(AppState& state, const StageLinks& links, const Uuid& projectID,
                           const std::filesystem::path& url, QWidget* parent)
    : QWidget(parent), state_(state), links_(links), projectID_(projectID), url_(url),
      controller_(links.makeController ? links.makeController() : std::make_unique<ClipPlayerController>()) {
    setObjectName(QStringLiteral("masterPlayer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildPicture();
    // The picture takes all spare height; the transport keeps its own.
    column->addWidget(pictureArea_, 1);
    column->addWidget(buildTransport());

    fourK_ = new QWidget(this);
    auto* fourKRow = new QHBoxLayout(fourK_);
    fourKRow->setContentsMargins(14, 0, 14, 8);
    fourKRow->setSpacing(8);
    fourKText_ =
        new StudioText(QString::fromUtf8(fourKUpscaleText), studioFont(12), StudioRole::alert, 0, fourK_);
    fourKRow->addWidget(fourKText_, 1);
    // The close action captures the model and id rather than this player, and looks the project up
    // again when pressed, so a project that is gone does nothing.
    AppState* model = &state_;
    const Uuid id = projectID_;
    fourKRow->addWidget(new NoticeCloseButton(
                            QStringLiteral("Close"),
                            [model, id] {
                                if (const QuillmarkProject* found = model->project(id))
                                    model->master().dismissUpscaleNotice(*found);
                            },
                            fourK_),
                        0, Qt::AlignTop);
    column->addWidget(fourK_);
    caption_ = new RoleText(StudioRole::muted, studioFont(11), this);
    caption_->setContentsMargins(12, 0, 12, 6);
    column->addWidget(caption_);

    connect(controller_.get(), &ClipPlayerController::changed, this, &MasterPlayer::followController);
    // Only changes to this player's own project are followed.
    connect(&state_, &AppState::projectChanged, this, [this](const Uuid& changed) {
        if (changed == projectID_)
            followProject();
    });
    connect(&state_, &AppState::reviewChanged, this, &MasterPlayer::followNotices);
    connect(&state_, &AppState::exportOptionsChanged, this, &MasterPlayer::followNotices);
    // The key monitors are optional; without them [ and ] do nothing, and the destructor skips the
    // removal.
    if (links_.keys != nullptr)
        keyToken_ = links_.keys->add([this](const QKeyEvent& key) { return handleKey(key); });

    // Loading comes before the first followProject and followController, so both read the
    // controller for this URL.
    controller_->load(url_, true, maxResolution);
    followProject();
    followController();
}

MasterPlayer::~MasterPlayer() {
    // Taken out so the monitors never call into a destroyed player.
    if (links_.keys != nullptr)
        links_.keys->remove(keyToken_);
}

void MasterPlayer::buildPicture() {
    pictureArea_ = new RoleArea(StudioRole::pictureBackground, false, this);
    pictureArea_->setObjectName(QStringLiteral("masterPicture"));
    // The filter on the picture area opens the stage menu, and the one on the video toggles
    // playback on a click.
    pictureArea_->installEventFilter(this);
    auto* grid = new QGridLayout(pictureArea_);
    grid->setContentsMargins(0, 0, 0, 0);
    video_ = new PlayerLayerView(*controller_, false, true, pictureArea_);
    video_->installEventFilter(this);
    // Video, still frame and message card all share cell (0, 0); only the visibility chosen by
    // showPicture() tells them apart.
    grid->addWidget(video_, 0, 0);

    auto* stillFrame = new QWidget(pictureArea_);
    auto* stillLayout = new QVBoxLayout(stillFrame);
    stillLayout->setContentsMargins(16, 16, 16, 16);
    still_ = new StillThumbnail(state_, stillFrame);
    stillLayout->addWidget(still_, 1);
    grid->addWidget(stillFrame, 0, 0);
    // Starts hidden; showPicture() shows it when the nearest still is the picture.
    stillFrame->hide();

    messageCard_ = new MessageCard(pictureArea_);
    auto* cardLayout = new QVBoxLayout(messageCard_);
    cardLayout->setContentsMargins(20, 20, 20, 20);
    message_ = new StudioText({}, studioFont(13, QFont::Medium), StudioRole::ink, 0, messageCard_);
    message_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    message_->setMaximumWidth(420);
    cardLayout->addWidget(message_);
    // Centred in the cell rather than stretched across it.
    grid->addWidget(messageCard_, 0, 0, Qt::AlignCenter);
    messageCard_->hide();
}

QWidget* MasterPlayer::buildTransport() {
    auto* panel = new RoleArea(StudioRole::panel, true, this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    ClipPlayerController* controller = controller_.get();
    play_ = PlayerControlButton::symbol(
        "play.fill", {36, 28}, 6, 14, [controller] { controller->togglePlayback(); }, panel);
    row->addWidget(play_);
    time_ = monoText(StudioRole::ink, 44, Qt::AlignLeft, panel);
    row->addWidget(time_);

    auto* level = new QHBoxLayout;
    level->setSpacing(6);
    mute_ = PlayerControlButton::symbol(
        "speaker.wave.2.fill", {28, 28}, 6, 12,
        [controller] {
            // Muting only acts while the controller uses the master transport gain and the track
            // is not known to be silent; anything but a definite false counts as audible.
            if (controller->usesMasterTransportGain() &&
                controller->transportAudio().hasAudibleTrack != false)
                controller->setTransportMuted(!controller->transportAudio().muted);
        },
        panel);
    level->addWidget(mute_);
    level_ = new StudioSlider(0, 1, QStringLiteral("Master volume"), panel);
    level_->setFixedWidth(72);
    connect(level_, &StudioSlider::valueEdited, this,
            [controller](double value) { controller->setTransportLevel(static_cast<float>(value)); });
    level->addWidget(level_);
    noAudio_ = new RoleText(StudioRole::muted, studioFont(11, QFont::Medium), panel);
    noAudio_->setText(QString::fromUtf8(noAudioText));
    noAudio_->setAccessibleName(noAudio_->text());
    level->addWidget(noAudio_);
    row->addLayout(level);

    strip_ = new ScrubStrip(panel);
    // Drags and releases share stripDragged(); the flag tells a live drag from the final position.
    connect(strip_, &ScrubStrip::dragged, this,
            [this](MarkHandle grab, double seconds) { stripDragged(grab, seconds, false); });
    connect(strip_, &ScrubStrip::released, this,
            [this](MarkHandle grab, double seconds) { stripDragged(grab, seconds, true); });
    row->addWidget(strip_, 1);
    length_ = monoText(StudioRole::muted, 44, Qt::AlignRight, panel);
    row->addWidget(length_);

    in_ = PlayerControlButton::titled(
        QStringLiteral("I"), [this] { setIn(); }, panel);
    in_->setHelp(QStringLiteral("Set In at playhead"));
    out_ = PlayerControlButton::titled(
        QStringLiteral("O"), [this] { setOut(); }, panel);
    out_->setHelp(QStringLiteral("Set Out at playhead"));
    AppState* model = &state_;
    all_ = PlayerControlButton::titled(
        QStringLiteral("All"), [model] { model->packJob().clearSocialRange(); }, panel);
    all_->setHelp(QStringLiteral("Clear In\u2013Out and use the full master"));
    row->addWidget(in_);
    row->addWidget(out_);
    row->addWidget(all_);
    meta_ = monoText(StudioRole::muted, 0, Qt::AlignLeft, panel);
    row->addWidget(meta_);
    column->addLayout(row);

    auto* summary = new QHBoxLayout;
    summary->setSpacing(10);
    range_ = monoText(StudioRole::ink, 0, Qt::AlignLeft, panel);
    hint_ = new RoleText(StudioRole::muted, studioFont(11), panel);
    summary->addWidget(range_);
    summary->addWidget(hint_);
    summary->addStretch(1);
    column->addLayout(summary);
    return panel;
}

void MasterPlayer::setURL(const std::filesystem::path& url) {
    // The same URL does nothing, so a repeated call neither reloads nor loses the playhead.
    if (url == url_)
        return;
    url_ = url;
    // Per-file state is reset so the new file gets its own duration detection and first-still
    // seek.
    didSeekToStill_ = false;
    seenDuration_ = 0;
    isScrubbing_ = false;
    controller_->load(url_, true, maxResolution);
}

const QuillmarkProject* MasterPlayer::project() const {
    return state_.project(projectID_);
}

double MasterPlayer::displayTime() const {
    // While scrubbing, the drag position stands in for the controller's time, which lags until the
    // seek lands.
    return isScrubbing_ ? scrub_ : controller_->currentSeconds();
}

double MasterPlayer::duration() const {
    const QuillmarkProject* found = project();
    return stripDuration(controller_->durationSeconds(), found ? found->sourceDuration : 0);
}

std::optional<StripRange> MasterPlayer::range() const {
    const QuillmarkProject* found = project();
    return found ? shownRange(*found, duration()) : std::nullopt;
}

QString MasterPlayer::rangeText() const {
    return range_->text();
}

QString MasterPlayer::timeText() const {
    return time_->text();
}

QString MasterPlayer::messageText() const {
    // Checked against the picture area rather than the screen, so the text reads back even while
    // the player itself is not shown; empty whenever the card is hidden.
    return messageCard_->isVisibleTo(pictureArea_) ? message_->text() : QString();
}

QString MasterPlayer::fourKText() const {
    return fourK_->isVisibleTo(this) ? fourKText_->text() : QString();
}

QString MasterPlayer::captionText() const {
    return caption_->isVisibleTo(this) ? caption_->text() : QString();
}

void MasterPlayer::followController() {
    const ClipPlayerController& controller = *controller_;
    const bool playing = controller.isPlaying();
    play_->setSymbol(playing ? "pause.fill" : "play.fill");
    play_->setHelp(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    setAccessibleName(QString::fromStdString(playerAccessibleName(playing)));
    // While scrubbing, stripDragged() owns the model's playhead.
    if (!isScrubbing_)
        state_.setPlayheadSeconds(controller.currentSeconds());
    // Compared with the last duration seen, so durationFound() runs once for each new value rather
    // than on every change signal.
    if (controller.durationSeconds() != seenDuration_) {
        seenDuration_ = controller.durationSeconds();
        durationFound(seenDuration_);
    }

    const MasterTransportAudio& audio = controller.transportAudio();
    const MuteButtonTexts mute = muteButtonTexts(audio);
    mute_->setSymbol(mute.symbol);
    mute_->setToolTip(QString::fromStdString(mute.help));
    mute_->setAccessibleName(QString::fromStdString(mute.accessibleName));
    mute_->setEnabled(mute.enabled);
    mute_->setMutedLabel(!mute.enabled);
    level_->setEnabled(mute.enabled);
    level_->setToolTip(mute.enabled ? QStringLiteral("Master volume") : QString::fromUtf8(noAudioText));
    if (!level_->isSliderDown())
        level_->setRealValue(audio.level);
    noAudio_->setVisible(!mute.enabled);
    showTime();
    showPicture();
    followNotices();
}

void MasterPlayer::durationFound(double seconds) {
    const QuillmarkProject* found = project();
    if (found == nullptr)
        return;
    // The player's own project, by id: the selection may have moved on.
    if (const auto corrected = correctedDuration(seconds, found->sourceDuration))
        state_.updateProject(
            projectID_, [value = *corrected](QuillmarkProject& changed) { changed.sourceDuration = value; },
            ProjectSave::debounced);
    // Looked up again because updateProject may have replaced the project the earlier pointer
    // referred to.
    found = project();
    // The jump to the first still happens once per loaded URL.
    if (didSeekToStill_ || found == nullptr)
        return;
    if (const auto jump = firstStillJump(found->frames, seconds)) {
        controller_->seek(*jump);
        didSeekToStill_ = true;
    }
}

void MasterPlayer::followProject() {
    const QuillmarkProject* found = project();
    if (found == nullptr)
        return;
    const double length = duration();
    strip_->setDuration(length);
    strip_->setRange(range());
    length_->setText(QString::fromStdString(clockText(length)));
    range_->setText(QString::fromStdString(rangeSummary(*found, length)));
    hint_->setText(QString::fromStdString(rangeHint(*found)));
    const auto summary = found->masterSummary();
    meta_->setText(summary ? QString::fromStdString(*summary) : QString());
    // The meta text is hidden when there is no summary and when the summary is empty.
    meta_->setVisible(summary && !summary->empty());
    showPicture();
    followNotices();
}

void MasterPlayer::followNotices() {
    const QuillmarkProject* found = project();
    // The 4K notice depends on the project, the still upscale export option and the user defaults;
    // with no project it hides.
    fourK_->setVisible(
        found != nullptr &&
        showsFourKUpscaleNotice(*found, state_.exportOptions().stillUpscale, UserDefaults::standard()));
    // The AV1 caption depends on the source being AV1 and on whether the controller can preview
    // it; with no project there is no caption.
    const auto caption = found ? av1Caption(found->sourceIsAV1, controller_->cannotPreview()) : std::nullopt;
    caption_->setVisible(caption.has_value());
    if (caption)
        caption_->setText(QString::fromStdString(*caption));
}

void MasterPlayer::showTime() {
    time_->setText(QString::fromStdString(clockText(displayTime())));
    strip_->setDuration(duration());
    strip_->setPlayhead(displayTime());
    const QString length = QString::fromStdString(clockText(duration()));
    // When the length text changes, for example once the real duration is found, followProject()
    // reruns so the strip and range texts use the new length. followProject() does not call back
    // into showTime(), so this does not loop.
    if (length_->text() != length) {
        length_->setText(length);
        followProject();
    }
}

void MasterPlayer::showPicture() {
    const QuillmarkProject* found = project();
    const bool hasStills = found != nullptr && !found->frames.empty();
    const PlayerPicture picture = playerPicture(controller_->cannotPreview(), hasStills);
    video_->setVisible(picture == PlayerPicture::video);
    // The still's frame is toggled rather than the still itself, because the frame carries the
    // margins.
    still_->parentWidget()->setVisible(picture == PlayerPicture::nearestStill);
    messageCard_->setVisible(picture == PlayerPicture::messageCard);
    if (picture == PlayerPicture::nearestStill) {
        if (const auto frame = nearestFrame(displayTime(), found->frames))
            still_->setStill(*frame);
    } else if (picture == PlayerPicture::messageCard) {
        message_->setText(QString::fromStdString(playerFailureText(controller_->failureMessage())));
    }
}

void MasterPlayer::stripDragged(MarkHandle grab, double seconds, bool released) {
    switch (grab) {
    case MarkHandle::playhead:
        if (released) {
            controller_->seek(seconds);
            // On release the controller seeks and scrubbing ends; scrub_ keeps the release point
            // for any reader until the controller's time catches up.
            isScrubbing_ = false;
            // The controller's time follows once the seek lands.
            scrub_ = seconds;
            state_.setPlayheadSeconds(seconds);
        } else {
            // During a drag only the shown time and the model's playhead move; the controller is
            // not sought until release.
            isScrubbing_ = true;
            scrub_ = seconds;
            state_.setPlayheadSeconds(seconds);
        }
        showTime();
        return;
    // Dragging one mark keeps the other from the shown range. With 10–40 shown, dragging In to 12
    // sends (12, 40), and released tells the pack job whether this is the final position.
    case MarkHandle::inbound:
    case MarkHandle::outbound: {
        const auto shown = range();
        // Without a shown range the drag is ignored.
        if (!shown)
            return;
        const double start = grab == MarkHandle::inbound ? seconds : shown->in;
        const double end = grab == MarkHandle::inbound ? shown->out : seconds;
        state_.packJob().setSocialRange(start, end, released);
        return;
    }
    }
}

void MasterPlayer::setIn() {
    state_.packJob().setSocialRangeStart(displayTime());
}

void MasterPlayer::setOut() {
    state_.packJob().setSocialRangeEnd(displayTime());
}

bool MasterPlayer::handleKey(const QKeyEvent& key) {
    // Control, Alt and Meta make the key not this player's; Shift alone is allowed.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Compared by produced text rather than key code, so it follows the character the keyboard
    // layout types.
    if (key.text() != QStringLiteral("[") && key.text() != QStringLiteral("]"))
        return false;
    // Live only while the player shows in the active main window; a key
    // typed in a sheet (its own window) leaves the marks behind it alone.
    QWidget* own = window();
    if (!isVisible() || !own->isActiveWindow())
        return false;
    const QWidget* focus = QApplication::focusWidget();
    // A focus widget in another window means the key belongs to that window.
    if (focus != nullptr && focus->window() != own)
        return false;
    // An open modal dialog takes the key away from the marks.
    if (QApplication::activeModalWidget() != nullptr)
        return false;
    if (key.text() == QStringLiteral("["))
        setIn();
    else
        setOut();
    // Returning true stops later monitors from seeing the key.
    return true;
}

bool MasterPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == video_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A left-button release inside the video toggles playback unless the master cannot be
        // previewed; a release outside it, after dragging off, does nothing.
        if (mouse->button() == Qt::LeftButton && video_->rect().contains(mouse->position().toPoint()) &&
            !controller_->cannotPreview()) {
            controller_->togglePlayback();
            return true;
        }
    }
    if (watched == pictureArea_ && event->type() == QEvent::ContextMenu) {
        const QuillmarkProject* found = project();
        if (found == nullptr)
            return false;
        auto* menu = new QMenu(this);
        // The popup deletes itself once closed, since nothing else keeps the menu.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillStageMenu(*menu, state_, *found, displayTime());
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MasterPlayer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // On show the model's playhead is set from this player again, since another view may have
    // moved it meanwhile.
    state_.setPlayheadSeconds(displayTime());
}

void MasterPlayer::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden player stops playing: the underlying player is paused and the controller's playing
    // flag is cleared.
    if (controller_->isPlaying()) {
        controller_->player().pause();
        controller_->setPlaying(false);
    }
}

} // namespace quillmark
