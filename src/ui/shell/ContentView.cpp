/*
 * Lays out the content view: a fixed-width sidebar, a one-pixel rule, and a main region holding a
 * column of toolbar, review bar, search results and the current tab's content, with the job card
 * laid over it. The column is keyed by the selected project, its source bookmark and the review's
 * desk binding token. followColumnKey rebuilds the column when that key changes, while a tab
 * change only replaces the section content. Drops on the sidebar or main region show a highlight
 * over the whole view. attachPlayback, effective once, adds the inspectors and review keys.
 */
#include "ui/shell/ContentView.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "model/FileNames.h"
#include "ui/kit/StudioPalette.h"
#include "ui/player/ClipPlaybackSession.h"
#include "ui/review/ProjectSearchResults.h"
#include "ui/review/ReviewBar.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionControl.h"
#include "ui/shell/ContentViewDropHighlight.h"
#include "ui/shell/ContentViewSheets.h"
#include "ui/shell/DropTarget.h"
#include "ui/shell/InspectorPresenter.h"
#include "ui/shell/JobProgressCard.h"
#include "ui/shell/ReviewKeysMount.h"
#include "ui/shell/SectionHosts.h"
#include "ui/shell/ShellParts.h"

namespace quillmark {
namespace {

// A region drawn in one studio colour role.
class RoleFill : public QWidget {
  public:
    RoleFill(StudioRole role, QWidget* parent) : QWidget(parent), role_(role) {}

  protected:
    // The role is looked up on each paint, so the fill follows appearance changes at the next
    // repaint.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), StudioPalette::color(role_)); }

  private:
    StudioRole role_;
};

// Keeps the job card over the column, centred 18 pt under the toolbar, as
// the column resizes and the card shows, hides or changes its height.
class CardOverlay : public QObject {
  public:
    // Owned by the card, so the overlay goes away with it.
    CardOverlay(QWidget* column, QWidget* toolbar, QWidget* card)
        : QObject(card), column_(column), toolbar_(toolbar), card_(card) {
        column->installEventFilter(this);
        toolbar->installEventFilter(this);
        card->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            place();
            break;
        default:
            break;
        }
        // Never consumes the event, so the watched widgets still handle it.
        return false;
    }

  private:
    void place() {
        constexpr int gap = 18;
        // Width is the column less 18 on each side, never below 0, capped at the card's maxWidth:
        // a column 500 wide gives 464 unless maxWidth is smaller.
        const int width = std::min(AnalyzingProgressCard::maxWidth, std::max(column_->width() - 2 * gap, 0));
        const int height =
            card_->hasHeightForWidth() ? card_->heightForWidth(width) : card_->sizeHint().height();
        // Centred horizontally, with the top 18 below the toolbar's last row, so the card never
        // covers the toolbar.
        const QRect target((column_->width() - width) / 2, toolbar_->geometry().bottom() + 1 + gap, width,
                           height);
        // Comparing first matters because setGeometry makes the card send Resize and Move events,
        // which this filter sees; an unchanged target ends that loop.
        if (card_->geometry() != target)
            card_->setGeometry(target);
        // Raised every time, so later column children such as new section content stay under it.
        card_->raise();
    }

    QWidget* column_;
    QWidget* toolbar_;
    QWidget* card_;
};

} // namespace

ContentView::ContentView(AppState& state, QWidget* parent, StageLinks links)
    : QWidget(parent), state_(state), links_(std::move(links)) {
    // Made first, so its reactions (back to the Desk for another project or
    // master) have run before the column below is rebuilt for the same change.
    review_ = new ReviewSelection(state_, this);
    connect(review_, &ReviewSelection::tabChanged, this, &ContentView::followTab);
    connect(review_, &ReviewSelection::stopClipPlayback, this, &ContentView::clipPlaybackStopRequested);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    sidebar_ = new RoleFill(StudioRole::panel, this);
    sidebar_->setFixedWidth(sidebarWidth);
    auto* sidebarLayout = new QVBoxLayout(sidebar_);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->addWidget(makeStudioSidebar(state_, sidebar_));
    row->addWidget(sidebar_);

    auto* rule = new RoleFill(StudioRole::rule, this);
    rule->setFixedWidth(1);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(rule);

    mainRegion_ = new RoleFill(StudioRole::canvas, this);
    regionLayout_ = new QVBoxLayout(mainRegion_);
    regionLayout_->setContentsMargins(0, 0, 0, 0);
    row->addWidget(mainRegion_, 1);

    drops_ = new DropTarget(state_, this);
    // Stored in the links before any column is built, so every section host receives the drop
    // target.
    links_.drops = drops_;
    drops_->attach(*sidebar_);
    drops_->attach(*mainRegion_);
    highlight_ = new DropHighlight(this);
    // The highlight is resized and raised each time it changes state, so when shown it covers the
    // whole view above the sidebar and column.
    connect(drops_, &DropTarget::targetedChanged, this, [this](bool targeted) {
        highlight_->setGeometry(rect());
        highlight_->raise();
        highlight_->setVisible(targeted);
    });

    connect(&state_, &AppState::selectionChanged, this, &ContentView::followColumnKey);
    // A project change that leaves the key alone keeps the column and only relabels the tabs for
    // the preset.
    followSelectedProject(state_, this, [this] {
        const std::string before = columnKey_;
        followColumnKey();
        if (columnKey_ == before)
            followProject();
    });
    connect(&state_, &AppState::reviewChanged, this, &ContentView::followColumnKey);
    // followColumnKey runs last, once the drop target and highlight exist, and builds the first
    // column.
    sheets_ = new SheetPresenter(state_, this);
    followColumnKey();
}

QWidget* ContentView::mainColumn() const {
    return column_;
}

SectionControl* ContentView::sectionControl() const {
    return sectionControl_;
}

ReviewBar* ContentView::reviewBar() const {
    return reviewBar_;
}

ProjectSearchResults* ContentView::searchResults() const {
    return searchResults_;
}

QWidget* ContentView::sectionContent() const {
    return sectionContent_;
}

bool ContentView::isDropTargeted() const {
    return drops_->isTargeted();
}

ReviewSection ContentView::selection() const {
    return review_->tab();
}

void ContentView::setSelection(ReviewSection section) {
    review_->setTab(section);
}

std::vector<CandidateFrame> ContentView::inspectableStills() const {
    return review_->inspectableStills();
}

std::vector<MotionCandidate> ContentView::inspectableClips() const {
    return review_->inspectableClips();
}

void ContentView::openSearchHit(const ProjectSearchHit& hit) {
    review_->openSearchHit(hit);
}

void ContentView::showStill(const Uuid& stillID) {
    review_->setTab(ReviewSection::social);
    review_->setSelectedFrameID(stillID);
}

ClipPlaybackSession& ContentView::playbackForClips() {
    // An attached session is used first; until one is attached, the view makes its own session
    // once and stops it on the same stop request.
    if (playback_ != nullptr)
        return *playback_;
    if (ownPlayback_ == nullptr) {
        ownPlayback_ = new ClipPlaybackSession(this);
        connect(this, &ContentView::clipPlaybackStopRequested, ownPlayback_, &ClipPlaybackSession::stop);
    }
    return *ownPlayback_;
}

void ContentView::followTab(ReviewSection section) {
    // A reset for another project or master arrives before the column
    // follows that change; the rebuild then shows the tab.
    if (column_ && columnKey(static_cast<long long>(state_.review().deskBindingToken)) == columnKey_) {
        showSection();
    } else {
        followColumnKey();
    }
    emit selectionChanged(section);
}

std::string ContentView::columnKey(long long revision) const {
    // The key changes with the selected project's ID, its source bookmark or the revision passed
    // in, which callers take from deskBindingToken.
    const QuillmarkProject* project = state_.selectedProject();
    return masterCacheKey(state_.selectedProjectID(), project ? project->sourceBookmark : std::nullopt,
                          revision);
}

void ContentView::followColumnKey() {
    const std::string key = columnKey(static_cast<long long>(state_.review().deskBindingToken));
    // No rebuild while a column exists for the same key, so the first call always builds.
    if (column_ && key == columnKey_)
        return;
    columnKey_ = key;
    buildColumn();
}

void ContentView::buildColumn() {
    if (column_) {
        regionLayout_->removeWidget(column_);
        column_->hide();
        column_->deleteLater();
    }
    column_ = new QWidget(mainRegion_);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setContentsMargins(0, 0, 0, 0);
    columnLayout_->setSpacing(0);
    QWidget* toolbar = makeStudioToolbar(state_, column_);
    columnLayout_->addWidget(toolbar);

    const QuillmarkProject* project = state_.selectedProject();
    // Cleared before rebuilding so that, without a project source, the accessors return null
    // instead of widgets of the old column.
    sectionControl_ = nullptr;
    reviewBar_ = nullptr;
    searchResults_ = nullptr;
    // The review bar and search results exist only for a project with a source bookmark; otherwise
    // the column holds just the toolbar and the section content.
    if (project != nullptr && project->sourceBookmark) {
        reviewBar_ = new ReviewBar(state_, *review_, column_);
        sectionControl_ = reviewBar_->sectionControl();
        columnLayout_->addWidget(reviewBar_);
        searchResults_ = new ProjectSearchResults(
            state_, [this](const ProjectSearchHit& hit) { openSearchHit(hit); }, column_);
        columnLayout_->addWidget(searchResults_);
    }
    regionLayout_->addWidget(column_);
    showSection();
    // Laid over the column, not in it, so the tab content keeps its place
    // while a job runs.
    new CardOverlay(column_, toolbar, new AnalyzingProgressCard(state_, column_));
}

void ContentView::showSection() {
    if (!column_)
        return;
    // Only the section content is replaced; the toolbar and review bar stay.
    if (sectionContent_) {
        columnLayout_->removeWidget(sectionContent_);
        sectionContent_->hide();
        sectionContent_->deleteLater();
    }
    const SectionHostLinks links{state_,
                                 *review_,
                                 links_,
                                 legacyNotice_,
                                 [this]() -> ClipPlaybackSession& { return playbackForClips(); },
                                 [this](const Uuid& id) {
                                     // Clip inspection does nothing until attachPlayback has made
                                     // the inspectors.
                                     if (inspectors_ != nullptr)
                                         inspectors_->inspectClip(id);
                                 },
                                 [this](const Uuid& id) { showStill(id); }};
    sectionContent_ = makeSectionContent(links, selection(), column_);
    // Stretch 1 gives the tab content the column's spare height.
    columnLayout_->addWidget(sectionContent_, 1);
}

// Without a review bar there is no section control, and nothing happens.
void ContentView::followProject() {
    // The preset relabels the tabs in place.
    if (const QuillmarkProject* project = state_.selectedProject(); project && sectionControl_)
        sectionControl_->setPreset(project->preset);
}

void ContentView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), StudioPalette::canvas());
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the drop highlight covering the whole view as the view resizes.
    highlight_->setGeometry(rect());
}

void ContentView::attachPlayback(ClipPlaybackSession& playback, KeyMonitors& keys) {
    // Only the first call takes effect; later playback sessions and key monitors are ignored.
    if (inspectors_ != nullptr)
        return;
    playback_ = &playback;
    inspectors_ = new InspectorPresenter(state_, *review_, playback, keys, this);
    sheets_->setConsentHost([this]() -> QWidget* {
        // The consent host is the still sheet only while it is shown; otherwise it is null.
        QDialog* sheet = inspectors_ != nullptr ? inspectors_->stillSheet() : nullptr;
        return sheet != nullptr && sheet->isVisible() ? sheet : nullptr;
    });
    mountReviewKeys(state_, *this, keys);
}

} // namespace quillmark
