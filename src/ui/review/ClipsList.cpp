/*
 * Shows the selected project's visible clips as a scrolling column of cards. Above the column sit
 * a header with the legacy clip notice and export buttons, and a separate notice row for a project
 * without clips or stills; an empty state with a filter-clearing button stands in for the column.
 * refresh runs on project, selection, review and master changes. It reorders one slot widget per
 * shown clip, keeping the slots of clips still shown, then updates the empty state, the legacy
 * check, the header and the card marks. Cards are built only in slots near the viewport, by
 * buildNearViewport.
 */
#include "ui/review/ClipsList.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/master/MasterSession.h"
#include "stills/pictures/LegacyMomentNotice.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"
#include "ui/player/ClipLibraryExportButtons.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/player/MotionClipCard.h"

namespace quillmark {
namespace {

constexpr int cardSpacing = 12;
constexpr int listInset = 24;
// A card's height before it is built: its poster and padding.
constexpr int estimatedCardHeight = MotionClipCard::posterHeight + 2 * 14 + 40;

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// The header bar: the sidebar fill with a 1-pt rule along its bottom.
class HeaderBar : public QWidget {
  public:
    explicit HeaderBar(QWidget* parent) : QWidget(parent) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), StudioPalette::panel());
        painter.fillRect(QRect(0, height() - 1, width(), 1), StudioPalette::rule());
    }
};

// The file paths the legacy check measures: the project's clips with a non-empty path, in project
// order, which are the same paths legacyClipKey puts in its key. Without a project there are none.
std::vector<std::string> clipFiles(const QuillmarkProject* project) {
    std::vector<std::string> paths;
    if (project != nullptr)
        for (const MotionCandidate& motion : project->motions)
            if (!motion.filePath.empty())
                paths.push_back(motion.filePath);
    return paths;
}

} // namespace

ClipsList::ClipsList(AppState& state, ClipPlaybackSession& playback, LegacyClipNotice& notice,
                     Actions actions, PosterLoader loader, QWidget* parent)
    : QWidget(parent), state_(state), playback_(playback), notice_(notice), actions_(std::move(actions)),
      loader_(std::move(loader)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header_ = new HeaderBar(this);
    auto* headerLayout = new QVBoxLayout(header_);
    headerLayout->setContentsMargins(24, 12, 24, 12);
    headerLayout->setSpacing(8);
    headerNotice_ = new StudioText(QString(), studioFont(13, QFont::Medium), StudioRole::ink, 0, header_);
    headerLayout->addWidget(headerNotice_);
    headerLayout->addWidget(new ClipLibraryExportButtons(state_, header_));
    layout->addWidget(header_);

    // The notice's second home: the header hides when the project has no clips and no stills, and
    // this row then carries the notice instead.
    auto* lone = new QWidget(this);
    auto* loneLayout = new QVBoxLayout(lone);
    loneLayout->setContentsMargins(24, 12, 24, 12);
    loneNotice_ = new StudioText(QString(), studioFont(13, QFont::Medium), StudioRole::ink, 0, lone);
    loneLayout->addWidget(loneNotice_);
    layout->addWidget(lone);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* canvas = new QWidget;
    column_ = new QVBoxLayout(canvas);
    column_->setContentsMargins(listInset, listInset, listInset, listInset);
    column_->setSpacing(cardSpacing);
    // The stretch stays last: refresh inserts slots at indices counting from 0, so cards stack
    // from the top of the column.
    column_->addStretch(1);
    scroll_->setWidget(canvas);
    scroll_->viewport()->setAutoFillBackground(false);
    canvas->setAutoFillBackground(false);
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ClipsList::buildNearViewport);
    layout->addWidget(scroll_, 1);
    // Without a marquee binding there is no canvas, and card marks come from setGridSelection
    // instead.
    if (actions_.marquee)
        canvas_ = new MarqueeCanvas(*canvas, *actions_.marquee);

    emptyBox_ = new QWidget(this);
    auto* emptyLayout = new QVBoxLayout(emptyBox_);
    emptyLayout->setContentsMargins(48, 48, 48, 16);
    emptyLayout->addStretch(1);
    emptyText_ = new StudioText(QString(), studioFont(13), StudioRole::muted, 0, emptyBox_);
    emptyText_->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(emptyText_);
    showAll_ = new StudioGhostButton(
        QStringLiteral("Show all clips"),
        [this] {
            // Clears the fresh-only switch and the search text. The button shows only while some
            // clips are hidden.
            state_.setShowFreshOnly(false);
            state_.setLibraryQuery({});
        },
        emptyBox_);
    emptyLayout->addWidget(showAll_, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    layout->addWidget(emptyBox_, 1);

    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &ClipsList::refresh);
    connect(&state_, &AppState::reviewChanged, this, &ClipsList::refresh);
    connect(&state_.master(), &MasterSession::changed, this, &ClipsList::refresh);
    refresh();
}

ClipsList::~ClipsList() = default;

MotionClipCard* ClipsList::card(const Uuid& id) const {
    const auto found = cards_.find(id);
    return found == cards_.end() ? nullptr : found->second;
}

// The stored answer shows only when its key matches the current project, master state and clip
// paths.
QString ClipsList::noticeText() const {
    const QuillmarkProject* project = state_.selectedProject();
    const std::optional<std::string> text =
        currentLegacyNotice(notice_, legacyClipKey(project, state_.master().masterFailedToOpen()));
    return text ? qt(*text) : QString();
}

void ClipsList::setGridSelection(const std::set<Uuid>& selected) {
    gridSelection_ = selected;
    applyCardMarks();
}

void ClipsList::refresh() {
    const QuillmarkProject* project = state_.selectedProject();
    const std::vector<MotionCandidate> shown =
        project != nullptr ? state_.visibleMotions(project->motions) : std::vector<MotionCandidate>{};
    std::vector<Uuid> ids;
    ids.reserve(shown.size());
    for (const MotionCandidate& motion : shown)
        ids.push_back(motion.id);

    // The comparison is by ordered ids, so a reorder alone rebuilds the slot order. A refresh with
    // the same list leaves slots and cards untouched.
    if (ids != shownIDs_) {
        shownIDs_ = std::move(ids);
        // Slots of clips still shown are kept (with their cards); the rest go.
        std::map<Uuid, QWidget*> kept;
        for (auto& [id, slot] : slots_) {
            if (std::find(shownIDs_.begin(), shownIDs_.end(), id) != shownIDs_.end()) {
                kept.emplace(id, slot);
                // Kept slots are only taken out of the column, not deleted, so their built cards
                // and posters survive and are reinserted below in the new order.
                column_->removeWidget(slot);
            } else {
                // The card is the slot's child and is deleted with it; its entry in cards_ is
                // dropped so no pointer to it remains.
                cards_.erase(id);
                delete slot;
            }
        }
        slots_ = std::move(kept);
        int index = 0;
        for (const Uuid& id : shownIDs_) {
            // operator[] makes a null entry for a new id, which is then filled with a fresh empty
            // slot. The slot's estimated minimum height gives the scroll range roughly its final
            // size before any card exists.
            QWidget*& slot = slots_[id];
            if (slot == nullptr) {
                slot = new QWidget(scroll_->widget());
                auto* slotLayout = new QVBoxLayout(slot);
                slotLayout->setContentsMargins(0, 0, 0, 0);
                slot->setMinimumHeight(estimatedCardHeight);
            }
            column_->insertWidget(index++, slot);
        }
        // Deferred so that the layout has placed the slots before their geometry is tested against
        // the viewport.
        QTimer::singleShot(0, this, &ClipsList::buildNearViewport);
    }

    // With 10 clips and none shown, hidden is 10, so the Show all button appears. Unless the
    // fresh-only switch or a search text decides first, the text then says that no clips match
    // this search.
    const std::size_t hidden = hiddenClipCount(project, shownIDs_.size());
    const bool empty = shownIDs_.empty();
    scroll_->setVisible(!empty);
    emptyBox_->setVisible(empty && project != nullptr);
    emptyText_->setText(qt(clipsEmptyText(state_.review(), hidden)));
    showAll_->setVisible(hidden >= 1);

    checkLegacyClips();
    refreshHeader();
    applyCardMarks();

    const std::optional<Uuid>& focus = state_.review().reviewFocusID;
    // Only a change of focus scrolls, deferred until the slots are placed; refreshes for other
    // reasons leave the scroll position alone.
    if (focus != followedFocus_) {
        followedFocus_ = focus;
        QTimer::singleShot(0, this, &ClipsList::scrollToFocus);
    }
}

void ClipsList::refreshHeader() {
    const QuillmarkProject* project = state_.selectedProject();
    const QString notice = noticeText();
    // The header shows while the project has any clip or still. Both notice labels carry the same
    // text, and the lone row shows only when the header is hidden and there is a notice.
    const bool hasItems = project != nullptr && (!project->motions.empty() || !project->frames.empty());
    header_->setVisible(hasItems);
    headerNotice_->setText(notice);
    headerNotice_->setVisible(!notice.isEmpty());
    loneNotice_->setText(notice);
    loneNotice_->parentWidget()->setVisible(!hasItems && !notice.isEmpty());
}

void ClipsList::checkLegacyClips() {
    const QuillmarkProject* project = state_.selectedProject();
    const bool enabled = state_.master().masterFailedToOpen();
    const std::string key = legacyClipKey(project, enabled);
    // No new check starts while the stored answer already belongs to this key, or while a check
    // for this key is under way.
    if (key == notice_.key || key == checkingKey_)
        return;
    checkingKey_ = key;
    // Measuring is done only for a master that failed to open.
    if (!enabled) {
        // Nothing to measure: the check answers none at once.
        legacyTask_.cancel();
        notice_ = {key, std::nullopt};
        checkingKey_.clear();
        refreshHeader();
        emit legacyNoticeChanged();
        return;
    }
    // The worker gets its own copy of the paths, plus the stop token. The answer is filed under
    // the key captured here, so if the project or its files changed in the meantime,
    // currentLegacyNotice keeps the answer out of view. A failure only clears checkingKey_, so the
    // next refresh with the same key starts a fresh check.
    legacyTask_.start(
        [paths = clipFiles(project), enabled](const TaskTicket& ticket) {
            return LegacyMomentNotice::measureClips(paths, enabled, ticket.stopToken());
        },
        [this, key](std::optional<std::string> answer) {
            notice_ = {key, std::move(answer)};
            checkingKey_.clear();
            refreshHeader();
            emit legacyNoticeChanged();
        },
        [this](std::exception_ptr) { checkingKey_.clear(); });
}

void ClipsList::buildNearViewport() {
    if (!scroll_->isVisible() && !isVisible())
        return;
    const int top = scroll_->verticalScrollBar()->value();
    const int height = std::max(scroll_->viewport()->height(), 1);
    // One screen above and below the visible part.
    const QRect band(0, top - height, scroll_->widget()->width(), 3 * height);
    const QuillmarkProject* project = state_.selectedProject();
    for (const Uuid& id : shownIDs_) {
        QWidget* slot = slots_[id];
        if (cards_.count(id) != 0 || !band.intersects(slot->geometry()))
            continue;
        MotionClipCard::Actions actions;
        actions.toggleKeep = [this, id] { state_.toggleMotion(id); };
        actions.inspect = [this, id] {
            if (actions_.inspect)
                actions_.inspect(id);
        };
        actions.gridToggle = [this, id] {
            if (actions_.gridToggle)
                actions_.gridToggle(id);
        };
        actions.gridRange = [this, id] {
            if (actions_.gridRange)
                actions_.gridRange(id, shownIDs_);
        };
        actions.setDuration = [this, id](double seconds) {
            state_.setMotionRange(id, std::nullopt, seconds);
        };
        // Reads the selected project when the poster is asked for, not when the card was built.
        actions.posterPath = [this](const MotionCandidate& motion) {
            return clipPosterPath(state_.selectedProject(), motion);
        };
        auto* card = new MotionClipCard(state_, playback_, id, std::move(actions), loader_, slot);
        slot->layout()->addWidget(card);
        // Once the card is in, the slot drops the estimate and takes the card's own height.
        slot->setMinimumHeight(0);
        card->show();
        cards_.emplace(id, card);
        // With a marquee canvas, the canvas takes the card's clicks and drags and routes them to
        // the card's own grid actions.
        if (canvas_ != nullptr) {
            GridCardActions gridActions;
            gridActions.onToggle = card->gridToggleAction();
            gridActions.onRange = card->gridRangeAction();
            // A plain click plays or pauses in place rather than inspecting.
            gridActions.onPrimaryTap = [card] { card->togglePlayback(); };
            canvas_->addCard(*card, id, std::move(gridActions));
        }
    }
    (void)project;
    applyCardMarks();
}

void ClipsList::applyCardMarks() {
    const std::optional<Uuid>& focus = state_.review().reviewFocusID;
    const std::set<Uuid> selected = actions_.marquee ? actions_.marquee->selected() : gridSelection_;
    for (auto& [id, card] : cards_) {
        card->setGridSelected(selected.count(id) != 0);
        card->setFocused(focus == id);
    }
}

void ClipsList::scrollToFocus() {
    const std::optional<Uuid>& focus = state_.review().reviewFocusID;
    if (!focus || slots_.count(*focus) == 0)
        return;
    QWidget* slot = slots_[*focus];
    // Centres the focused slot: a slot centred at y 2300 in a 600-high viewport gives a scroll
    // value of 2000, and a slot near the top clamps to 0.
    const int middle = slot->geometry().center().y() - scroll_->viewport()->height() / 2;
    scroll_->verticalScrollBar()->setValue(std::max(0, middle));
    // Covers the case where the scroll value stays the same and so emits no valueChanged.
    buildNearViewport();
}

bool ClipsList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        QTimer::singleShot(0, this, &ClipsList::buildNearViewport);
    return QWidget::eventFilter(watched, event);
}

void ClipsList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::canvas());
}

} // namespace quillmark
