/*
 * Shows the selected project's master area and swaps its content widget as the model changes.
 * refresh asks stageContent which kind to show and builds a key from the project. It rebuilds the
 * content through makeContent only when the kind or the key changes; otherwise it updates the
 * existing widget in place (the player's URL, the opening progress, the nearest still). The border
 * lies over the whole stage outside any layout and is positioned in resizeEvent. A press and a
 * release together form a tap on a stage that accepts one, and the context menu is filled from the
 * model at the review playhead.
 */
#include "ui/shell/MasterStage.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/folders/FolderActions.h"
#include "app/master/MasterSession.h"
#include "log/StudioLog.h"
#include "model/FileNames.h"
#include "model/Preferences.h"
#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioSymbols.h"
#include "ui/kit/StudioText.h"
#include "ui/kit/StudioToolbarRoleText.h"
#include "ui/review/StillThumbnail.h"
#include "ui/shell/DropTarget.h"
#include "ui/shell/MasterPlayer.h"
#include "ui/shell/StageMenu.h"
#include "ui/shell/StageNoticeStrip.h"
#include "ui/shell/StageOpeningView.h"
#include "ui/shell/StagePathCard.h"

namespace quillmark {
namespace {

class PictureArea : public QWidget {
  public:
    explicit PictureArea(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("stagePicture")); }

  protected:
    // Fills its whole rect with the picture background, so any area the content leaves uncovered
    // is still painted.
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), StudioPalette::pictureBackground());
    }
};

// The "plus" of the empty stage, ultra-light.
class PlusMark : public QWidget {
  public:
    explicit PlusMark(QWidget* parent) : QWidget(parent) { setFixedSize(22, 22); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawStudioSymbol(painter, "plus", QRectF(rect()), StudioPalette::muted(), 0.8);
    }
};

// A centred line of text, or a block wrapped within `maxWidth`; sized from
// its own font metrics (letter spacing included), so a layout never cuts it.
RoleText* centredText(const QString& text, const QFont& font, StudioRole role, int maxWidth,
                      QWidget* parent) {
    auto* label = new RoleText(role, font, parent);
    label->setText(text);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The 4 px added to the measured advance leaves slack around the text. For example, with
    // maxWidth 460 and text measuring 600, the label is fixed at 460 wide and wraps.
    const int natural = QFontMetrics(font).horizontalAdvance(text) + 4;
    // A maxWidth of 0 means the label never wraps and takes its natural width.
    label->setWordWrap(maxWidth > 0 && natural > maxWidth);
    label->setFixedWidth(maxWidth > 0 ? std::min(natural, maxWidth) : natural);
    // Only a wrapped label gets a fixed height, taken at its fixed width, so the layout keeps
    // every wrapped line.
    if (label->wordWrap())
        label->setFixedHeight(label->heightForWidth(label->width()));
    return label;
}

void addCentred(QVBoxLayout* column, QWidget* text) {
    column->addWidget(text, 0, Qt::AlignHCenter);
}

// A centred column with `spacing` between its items and 24 pt clear around.

QVBoxLayout* centredColumn(QWidget* widget, int spacing) {
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(spacing);
    // This leading stretch, together with the trailing stretch each caller adds after its items,
    // centres the content vertically.
    column->addStretch(1);
    return column;
}

} // namespace

// The stage's edge: the hairline, or gold while files hover over the window.
class MasterStage::Border : public QWidget {
  public:
    // Transparent for mouse events, so clicks pass through the border to the stage and its content
    // even though it covers the whole stage.
    explicit Border(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    void setTargeted(bool targeted) {
        targeted_ = targeted;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = StudioPalette::rule();
        double width = 1;
        if (targeted_) {
            colour = StudioPalette::gold();
            colour.setAlphaF(0.55);
            width = 1.5;
        }
        painter.setPen(QPen(colour, width));
        painter.setBrush(Qt::NoBrush);
        // The rect is inset by half the pen width so the whole stroke lies inside it. For example,
        // at width 1.5 each side moves in by 0.75.
        painter.drawRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2));
    }

  private:
    bool targeted_ = false;
};

MasterStage::MasterStage(AppState& state, const StageLinks& links, QWidget* parent)
    : QWidget(parent), state_(state), links_(links) {
    setObjectName(QStringLiteral("masterStage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The picture area takes all spare height (stretch 1), with the notice strip and then the path
    // card below it. The border is not in the layout; resizeEvent sizes it.
    pictureArea_ = new PictureArea(this);
    pictureLayout_ = new QVBoxLayout(pictureArea_);
    pictureLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pictureArea_, 1);
    notices_ = new StageNoticeStrip(state_, this);
    column->addWidget(notices_);
    pathCard_ = new StagePathCard(state_, this);
    column->addWidget(pathCard_);
    border_ = new Border(this);

    // Every model signal that can change what the stage shows leads to refresh, which derives the
    // whole stage again.
    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &MasterStage::refresh);
    connect(&state_, &AppState::reviewChanged, this, &MasterStage::refresh);
    connect(&state_.master(), &MasterSession::changed, this, &MasterStage::refresh);
    // Without a drop target, the border stays a hairline.
    if (links_.drops != nullptr) {
        connect(links_.drops, &DropTarget::targetedChanged, this, &MasterStage::setTargeted);
        targeted_ = links_.drops->isTargeted();
    }
    border_->setTargeted(targeted_);
    refresh();
}

MasterPlayer* MasterStage::player() const {
    // qobject_cast gives null when the content is another kind or has already been deleted.
    return qobject_cast<MasterPlayer*>(content_.data());
}

StageOpeningView* MasterStage::openingView() const {
    return qobject_cast<StageOpeningView*>(content_.data());
}

StillThumbnail* MasterStage::still() const {
    // Only the nearest-still frame holds a StillThumbnail, found among its children; every other
    // kind gives null.
    return content_ && kind_ == StageContent::nearestStill ? content_->findChild<StillThumbnail*>() : nullptr;
}

void MasterStage::refresh() {
    const QuillmarkProject* project = state_.selectedProject();
    const MasterAccessState& master = state_.master().state();
    const StageContent kind =
        stageContent(project, master.resolvedPreviewURL.has_value(), master.masterPrepareActive);
    // Kinds that set no key keep an empty string, so they are rebuilt only when the kind itself
    // changes.
    std::string key;
    switch (kind) {
    case StageContent::player:
        // A new project, master or binding token starts a fresh player.
        key = masterCacheKey(project->id, project->sourceBookmark,
                             static_cast<long long>(state_.review().deskBindingToken));
        break;
    case StageContent::errorCard:
        // The error text and the song name are fixed when the card is built, so a change to either
        // must rebuild the card.
        key = *project->lastError;
        break;
    case StageContent::songCard:
        key = project->audioDisplayName;
        break;
    default:
        break;
    }
    if (!content_ || kind != kind_ || key != contentKey_) {
        if (content_) {
            pictureLayout_->removeWidget(content_);
            content_->hide();
            // deleteLater defers destruction to the event loop, so the old content is not freed
            // while one of its own button callbacks that led here may still be running.
            content_->deleteLater();
        }
        kind_ = kind;
        contentKey_ = key;
        content_ = makeContent(kind, project);
        pictureLayout_->addWidget(content_);
        border_->raise();
    }
    switch (kind_) {
    case StageContent::player:
        // This also runs for a reused player, so a new preview URL reaches it even when the key is
        // unchanged, because the key does not include the URL.
        player()->setURL(*master.resolvedPreviewURL);
        break;
    case StageContent::opening:
        openingView()->setProgress(master.masterPrepareProgress,
                                   QString::fromStdString(master.masterPrepareMessage));
        break;
    case StageContent::nearestStill:
        // When stageStill finds no frame, the thumbnail is left as it was.
        if (const auto frame = stageStill(project, state_.review().playheadSeconds))
            still()->setStill(*frame);
        break;
    default:
        break;
    }
    // The same rule decides the cursor here and whether mousePressEvent accepts a tap.
    setCursor(emptyStageTapEnabled(project) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QWidget* MasterStage::makeContent(StageContent kind, const QuillmarkProject* project) {
    AppState* model = &state_;
    switch (kind) {
    case StageContent::player:
        // The project and the preview URL are dereferenced without checks; refresh chose this kind
        // from them.
        return new MasterPlayer(state_, links_, project->id, *state_.master().state().resolvedPreviewURL,
                                pictureArea_);
    case StageContent::opening:
        return new StageOpeningView(pictureArea_);
    case StageContent::nearestStill: {
        auto* frame = new QWidget(pictureArea_);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(new StillThumbnail(state_, frame), 1);
        return frame;
    }
    case StageContent::errorCard: {
        auto* card = new QWidget(pictureArea_);
        card->setObjectName(QStringLiteral("stageErrorCard"));
        auto* column = centredColumn(card, 14);
        const std::string& text = *project->lastError;
        addCentred(column, centredText(QString::fromStdString(text), studioFont(13, QFont::Medium),
                                       StudioRole::ink, 460, card));
        // Only an unsupported-type message adds the button that opens the conversion steps.
        if (StudioLog::isUnsupportedTypeMessage(text))
            column->addWidget(new StudioGhostButton(
                                  QStringLiteral("Open conversion steps"),
                                  [model] { model->folders().openURL(QuillmarkLinks::converterURL()); },
                                  card),
                              0, Qt::AlignHCenter);
        column->addStretch(1);
        return card;
    }
    case StageContent::songCard: {
        auto* card = new QWidget(pictureArea_);
        card->setObjectName(QStringLiteral("stageSongCard"));
        auto* column = centredColumn(card, 12);
        column->addWidget(new StudioEyebrow(QStringLiteral("Song"), card), 0, Qt::AlignHCenter);
        addCentred(column, centredText(QString::fromStdString(project->audioDisplayName),
                                       studioSerifFont(20, QFont::Medium), StudioRole::ink, 0, card));
        addCentred(column,
                   centredText(QStringLiteral("Add a master or clip collection so the batch has picture."),
                               studioFont(12), StudioRole::muted, 0, card));
        column->addSpacing(8);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addStretch(1);
        buttons->addWidget(new StudioGhostButton(
            QStringLiteral("Choose Master\u2026"), [model] { model->master().chooseMaster(); }, card));
        buttons->addWidget(new StudioGhostButton(
            QStringLiteral("Add clips to this project\u2026"), [model] { model->addClips(); }, card));
        buttons->addStretch(1);
        column->addLayout(buttons);
        column->addStretch(1);
        return card;
    }
    case StageContent::empty:
        break;
    }
    // StageContent::empty breaks out of the switch and gets the drop invitation built below.
    auto* empty = new QWidget(pictureArea_);
    empty->setObjectName(QStringLiteral("stageEmptyState"));
    auto* column = centredColumn(empty, 14);
    column->addWidget(new StudioEyebrow(QStringLiteral("Stage"), empty), 0, Qt::AlignHCenter);
    addCentred(column, centredText(QStringLiteral("No song or master"), studioFont(15, QFont::Medium, 0.2),
                                   StudioRole::ink, 0, empty));
    addCentred(column, centredText(QStringLiteral("Drop a finished video (MP4/MOV) as the master, or a song "
                                                  "(MP3/WAV/M4A) for lyrics, stems, and best-moment clips."),
                                   studioFont(12), StudioRole::muted, 460, empty));
    column->addSpacing(12);
    column->addWidget(new PlusMark(empty), 0, Qt::AlignHCenter);
    addCentred(column, centredText(QStringLiteral("Click to choose a file"),
                                   studioFont(11, QFont::DemiBold, 0.7), StudioRole::muted, 0, empty));
    column->addStretch(1);
    return empty;
}

void MasterStage::setTargeted(bool targeted) {
    targeted_ = targeted;
    border_->setTargeted(targeted);
}

void MasterStage::mousePressEvent(QMouseEvent* event) {
    // A press counts only with the left button on a stage that accepts taps; any other press goes
    // on to QWidget.
    pressed_ = event->button() == Qt::LeftButton && emptyStageTapEnabled(state_.selectedProject());
    if (!pressed_)
        QWidget::mousePressEvent(event);
}

void MasterStage::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs both press and release with the left button and the release inside the stage, so
    // dragging off before releasing cancels it.
    const bool tapped =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    const QuillmarkProject* project = state_.selectedProject();
    // The tap rule is checked again on release, because the selected project may have changed
    // since the press.
    if (!tapped || !emptyStageTapEnabled(project))
        return QWidget::mouseReleaseEvent(event);
    if (emptyStageAction(project) == EmptyStageAction::chooseMaster)
        state_.master().chooseMaster();
    else
        state_.chooseSong();
}

void MasterStage::contextMenuEvent(QContextMenuEvent* event) {
    const QuillmarkProject* project = state_.selectedProject();
    if (!showsStageMenu(project))
        return QWidget::contextMenuEvent(event);
    auto* menu = new QMenu(this);
    // WA_DeleteOnClose frees the menu once it closes, and popup returns without waiting for a
    // choice.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    fillStageMenu(*menu, state_, *project, state_.review().playheadSeconds);
    menu->popup(event->globalPos());
}

void MasterStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The border sits outside the layout, so it is given the stage's full rect on every resize and
    // raised again.
    border_->setGeometry(rect());
    border_->raise();
}

} // namespace quillmark
