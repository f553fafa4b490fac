/*
 * Lays out the selected project's visible stills as a scrolling grid of FrameCards, built only for
 * rows near the view and released once beyond reach. rebuild reads the visible stills (sorted for
 * the hero tab), reindexes them when their order changes, feeds or releases the built cards, then
 * calls layOut and buildNearView. layOut gives each row a measured height once it has held cards
 * and an estimate otherwise, sizes the canvas and keeps the top of the view in place. Focus and
 * grid selection come from ReviewSelection through setSelection, and the review focus through
 * followReview. Version choices of released cards are kept by still id and handed back on rebuild,
 * and layingOut_ keeps layOut's own scrolling and layout requests from re-entering it.
 */
#include "ui/review/StillsWall.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/review/EmptyListText.h"
#include "ui/review/MarqueeCanvas.h"
#include "ui/review/ReviewOrders.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionEmptyState.h"
#include "ui/review/StillsWallRules.h"

namespace quillmark {
namespace {

// Geometry is in whole pixels, so the rule constants are taken as ints.
constexpr int padding = static_cast<int>(stillsWallPadding);
constexpr int spacing = static_cast<int>(stillsWallSpacing);

// Without auto-fill the Window colour set here would not be painted.
void paintWith(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

StillsWall::StillsWall(AppState& state, ReviewSection section, ReviewSelection* selection, QWidget* parent)
    : StillsWall(state, section, selection, masterPictureLoader(state), parent) {}

StillsWall::StillsWall(AppState& state, ReviewSection section, ReviewSelection* selection,
                       StillPictureLoader loader, QWidget* parent)
    : QWidget(parent), state_(state), section_(section), loader_(std::move(loader)),
      column_(new QVBoxLayout(this)), scroll_(new QScrollArea(this)), canvas_(new QWidget),
      selection_(selection),
      empty_(new SectionEmptyState(state, section, {}, "photo.on.rectangle.angled", this)),
      showAll_(new StudioGhostButton(QStringLiteral("Show all stills"), [this] { showAll(); })) {
    // The scroll area and the empty state share the column, and showEmptyOrWall keeps just one of
    // them visible; a footer goes below both.
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(scroll_, 1);
    column_->addWidget(empty_, 1);
    empty_->addBelow(showAll_);

    // The wall sizes its canvas itself: as tall as all its rows, most of
    // them not built yet.
    scroll_->setWidgetResizable(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    // An ever-present bar keeps the viewport width, and with it the column count, from changing
    // when the canvas grows past the view.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(canvas_);
    paintWith(scroll_->viewport(), StudioPalette::canvas());
    paintWith(canvas_, StudioPalette::canvas());
    // The filter catches the canvas's layout requests; see eventFilter.
    canvas_->installEventFilter(this);
    if (selection_) {
        // The canvas is the grid's content widget: the rubber band is drawn
        // over it and the cards forward their clicks to it.
        marquee_ = new MarqueeCanvas(*canvas_, bindMarquee(*selection_));
        // Both signals read focus and grid selection together; setSelection ignores an unchanged
        // pair.
        const auto follow = [this] {
            setSelection(selection_->selectedFrameID(), selection_->gridSelection());
        };
        connect(selection_, &ReviewSelection::focusChanged, this, follow);
        connect(selection_, &ReviewSelection::gridSelectionChanged, this, follow);
        focusedStill_ = selection_->selectedFrameID();
        gridIDs_ = selection_->gridSelection();
    }

    // Scrolling builds the rows that came near, except while layOut moves the bar itself.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!layingOut_)
            buildNearView();
    });
    followSelectedProject(state_, this, [this] { rebuild(); });
    connect(&state_, &AppState::selectionChanged, this, &StillsWall::rebuild);
    // A status line follows file work (an upscale written, a version saved):
    // the version lists are read again then.
    connect(&state_, &AppState::statusMessageChanged, this, &StillsWall::refreshCards);
    connect(&state_, &AppState::reviewChanged, this, &StillsWall::followReview);
    // The filters and focus at construction are what followReview compares against later.
    query_ = state_.review().libraryQuery;
    freshOnly_ = state_.review().showFreshOnly;
    lastFocusID_ = state_.review().reviewFocusID;
    rebuild();
}

StillsWall::~StillsWall() = default;

void StillsWall::setFooter(QWidget* footer) {
    // The old footer is deleted later; a null footer only removes it.
    if (footer_)
        footer_->deleteLater();
    footer_ = footer;
    if (footer_)
        column_->addWidget(footer_);
}

void StillsWall::setSelection(const std::optional<Uuid>& focusedStill, const std::set<Uuid>& gridIDs) {
    if (focusedStill == focusedStill_ && gridIDs == gridIDs_)
        return;
    focusedStill_ = focusedStill;
    gridIDs_ = gridIDs;
    refreshCards();
}

void StillsWall::setExportMenuFiller(StillExportMenuFiller filler) {
    // The filler is kept for cards built later as well as handed to those built now.
    exportMenu_ = std::move(filler);
    for (auto& [id, card] : cards_)
        card->setExportMenuFiller(exportMenu_);
}

void StillsWall::showAll() {
    // Clearing both filters shows every still.
    state_.setShowFreshOnly(false);
    state_.setLibraryQuery({});
}

// All stills in grid order, built or not; range selection needs the stills between two cards even
// when they have no card.
std::vector<Uuid> StillsWall::orderedIDs() const {
    std::vector<Uuid> ids;
    ids.reserve(frames_.size());
    for (const CandidateFrame& still : frames_)
        ids.push_back(still.id);
    return ids;
}

std::vector<FrameCard*> StillsWall::cards() const {
    std::vector<FrameCard*> built;
    for (const CandidateFrame& still : frames_)
        if (FrameCard* found = card(still.id))
            built.push_back(found);
    return built;
}

FrameCard* StillsWall::card(const Uuid& id) const {
    const auto found = cards_.find(id);
    return found == cards_.end() ? nullptr : found->second;
}

// Each card's focus and grid flags come from the wall's last selection, not read from
// ReviewSelection directly.
FrameCardInputs StillsWall::inputsFor(const CandidateFrame& still) const {
    FrameCardInputs inputs;
    inputs.frame = still;
    inputs.isFocused = focusedStill_ == still.id;
    inputs.isGridSelected = gridIDs_.contains(still.id);
    inputs.versions = StillPixels::versions(still);
    inputs.people = stillPeopleNames(still, state_.selectedProject());
    return inputs;
}

void StillsWall::rebuild() {
    const QuillmarkProject* project = state_.selectedProject();
    const ReviewState& review = state_.review();
    std::vector<CandidateFrame> frames;
    if (project) {
        frames = state_.visibleFrames(project->frames);
        if (section_ == ReviewSection::hero)
            sortStillsForHeroTab(frames);
    }
    // Only ids are compared; in the same order the index and the row heights stay, while the
    // frames themselves are replaced.
    const bool sameOrder =
        frames.size() == frames_.size() &&
        std::equal(frames.begin(), frames.end(), frames_.begin(),
                   [](const CandidateFrame& a, const CandidateFrame& b) { return a.id == b.id; });
    frames_ = std::move(frames);
    hidden_ = project ? quillmark::hiddenStillCount(project->frames.size(), frames_.size()) : 0;
    if (!sameOrder) {
        indexOf_.clear();
        for (std::size_t index = 0; index < frames_.size(); ++index)
            indexOf_.emplace(frames_[index].id, index);
        // Rows hold other cards now: their heights are guesses again.
        rows_.clear();
    }

    // Built cards that stay take their new inputs; the rest go.
    std::vector<Uuid> gone;
    // Ids to release are gathered first, because releaseCard erases from cards_ while the loop
    // walks it.
    for (auto& [id, card] : cards_) {
        const auto found = indexOf_.find(id);
        if (found == indexOf_.end())
            gone.push_back(id);
        else
            card->setInputs(inputsFor(frames_[found->second]));
    }
    for (const Uuid& id : gone)
        releaseCard(id);

    const bool heroTab = section_ == ReviewSection::hero;
    empty_->setMessage(QString::fromStdString(emptyListText(
        stillsWallDescription(heroTab), stillsWallNoun(heroTab), review.libraryQuery, review.showFreshOnly)));
    // The button shows only while filters hide at least one still.
    showAll_->setVisible(hidden_ >= 1);
    showEmptyOrWall();
    layOut();
    buildNearView();
}

void StillsWall::refreshCards() {
    for (auto& [id, card] : cards_)
        if (const auto found = indexOf_.find(id); found != indexOf_.end())
            card->setInputs(inputsFor(frames_[found->second]));
}

void StillsWall::showEmptyOrWall() {
    scroll_->setVisible(!frames_.empty());
    empty_->setVisible(frames_.empty());
}

void StillsWall::layOut() {
    layingOut_ = true;
    QScrollBar& bar = *scroll_->verticalScrollBar();
    const auto count = static_cast<std::size_t>(std::max(columns_.count, 1));
    // What the top of the view shows stays in place while rows above it take
    // their built height or the columns change.
    std::optional<std::pair<std::size_t, int>> anchor;
    // The anchor is the first row whose bottom lies below the scroll value, kept as its first
    // still's index and the offset into the row. With 3 columns, row 4 at top 1200 and value 1250
    // gives (12, 50).
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].top + rows_[row].height > bar.value()) {
            anchor = {row * count, bar.value() - rows_[row].top};
            break;
        }

    const int viewWidth = scroll_->viewport()->width();
    const GridColumns columns = stillsWallColumns(viewWidth);
    const int width = static_cast<int>(std::floor(columns.width));
    // New columns or a new card width make every height a guess again.
    if (columns != columns_ || width != cardWidth_)
        rows_.clear();
    columns_ = columns;
    cardWidth_ = width;
    const auto columnCount = static_cast<std::size_t>(columns_.count);
    const int gridWidth = columns_.count * cardWidth_ + (columns_.count - 1) * spacing;
    // The grid is centred in a canvas at least as wide as the viewport, with padding on both
    // sides.
    const int canvasWidth = std::max(viewWidth, gridWidth + 2 * padding);
    const int left = (canvasWidth - gridWidth) / 2;

    // Rounded-up division: 10 stills in 3 columns make 4 rows.
    const std::size_t rowCount = (frames_.size() + columnCount - 1) / columnCount;
    rows_.resize(rowCount);
    // A row with built cards is as tall as the tallest; its height is kept
    // after its cards go, so a released row does not jump.
    int measuredSum = 0;
    int measuredRows = 0;
    std::vector<int> built(rowCount, 0);
    // A row's built height is its tallest built card at the current width; rows without built
    // cards keep the height measured before.
    for (std::size_t row = 0; row < rowCount; ++row) {
        for (std::size_t index = row * columnCount; index < std::min(frames_.size(), (row + 1) * columnCount);
             ++index)
            if (FrameCard* placed = card(frames_[index].id))
                built[row] = std::max(built[row], placed->heightForWidth(cardWidth_));
        if (built[row] > 0) {
            rows_[row].height = built[row];
            rows_[row].measured = true;
        }
        if (rows_[row].measured) {
            measuredSum += rows_[row].height;
            ++measuredRows;
        }
    }
    // The estimate is the rounded mean of measured rows; with none measured it is a 16:9 picture
    // plus 62 pixels, so a width of 300 gives 168.75 + 62, rounded to 231.
    const int estimate = measuredRows > 0
                             ? (measuredSum + measuredRows / 2) / measuredRows
                             : static_cast<int>(std::lround(cardWidth_ * 9.0 / 16 + 16 + 10 + 36));
    int top = padding;
    for (std::size_t row = 0; row < rowCount; ++row) {
        rows_[row].top = top;
        if (!rows_[row].measured)
            rows_[row].height = estimate;
        for (std::size_t column = 0; column < columnCount; ++column) {
            const std::size_t index = row * columnCount + column;
            if (index >= frames_.size())
                break;
            // Only built cards are placed; each keeps its own height while the row takes the
            // tallest.
            if (FrameCard* placed = card(frames_[index].id))
                placed->setGeometry(left + static_cast<int>(column) * (cardWidth_ + spacing), top, cardWidth_,
                                    placed->heightForWidth(cardWidth_));
        }
        top += rows_[row].height + spacing;
    }
    // With no rows the canvas is just the two paddings tall.
    const int canvasHeight = rowCount == 0 ? 2 * padding : top - spacing + padding;
    canvas_->resize(canvasWidth, canvasHeight);

    if (anchor) {
        // The anchored still's row under the new column count: still 12 in 4 columns is row 3.
        const std::size_t row = anchor->first / columnCount;
        if (row < rows_.size())
            bar.setValue(rows_[row].top + anchor->second);
    }
    layingOut_ = false;
}

// The pass count is bounded by the row count plus one, so a build that keeps changing heights
// still ends.
void StillsWall::buildNearView() {
    // Built rows take their real height, which can bring further rows near
    // the view: repeat until none is left to build.
    for (std::size_t pass = 0; pass <= rows_.size(); ++pass) {
        if (!buildBand())
            break;
        layOut();
    }
    releaseFar();
}

bool StillsWall::buildBand() {
    // A hidden or empty wall builds nothing; showEvent builds once it is shown.
    if (frames_.empty() || !isVisible())
        return false;
    const int viewTop = scroll_->verticalScrollBar()->value();
    const int viewHeight = std::max(scroll_->viewport()->height(), 1);
    const auto count = static_cast<std::size_t>(columns_.count);
    bool builtAny = false;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (!rowInBuildBand(rows_[row].top, rows_[row].height, viewTop, viewHeight))
            continue;
        for (std::size_t index = row * count; index < std::min(frames_.size(), (row + 1) * count); ++index) {
            const CandidateFrame& still = frames_[index];
            if (cards_.contains(still.id))
                continue;
            // The card starts at the row's top; the layOut that follows a built band puts it in
            // its column.
            FrameCard* built = buildCard(still, row);
            cards_.emplace(still.id, built);
            builtAny = true;
        }
    }
    return builtAny;
}

FrameCard* StillsWall::buildCard(const CandidateFrame& still, std::size_t row) {
    VersionChoice choice;
    // A choice kept from an earlier release of this still comes back; without one the card gets
    // the default.
    if (const auto kept = keptChoices_.find(still.id); kept != keptChoices_.end())
        choice = kept->second;
    auto* built = new FrameCard(state_, loader_, inputsFor(still), choice, canvas_);
    built->setExportMenuFiller(exportMenu_);
    const Uuid id = still.id;
    if (marquee_) {
        // With a marquee, a click on the card goes to ReviewSelection; a range passes every still
        // in grid order.
        marquee_->addCard(*built, id,
                          {.onInspect = [this, id] { selection_->inspectStill(id); },
                           .onToggle = [this, id] { selection_->toggleGridSelection(id); },
                           .onRange = [this, id] { selection_->extendGridSelection(id, orderedIDs()); },
                           .onPrimaryTap = {}});
    }
    connect(built, &FrameCard::inspectRequested, this, &StillsWall::inspectRequested);
    connect(built, &FrameCard::gridToggleRequested, this, &StillsWall::gridToggleRequested);
    // The wall adds the grid order, which the card does not know.
    connect(built, &FrameCard::gridRangeRequested, this,
            [this](const Uuid& clicked) { emit gridRangeRequested(clicked, orderedIDs()); });
    built->setGeometry(0, rows_[row].top, cardWidth_, built->heightForWidth(cardWidth_));
    built->show();
    return built;
}

void StillsWall::releaseFar() {
    const int viewTop = scroll_->verticalScrollBar()->value();
    const int viewHeight = std::max(scroll_->viewport()->height(), 1);
    const auto count = static_cast<std::size_t>(columns_.count);
    std::vector<Uuid> far;
    for (const auto& [id, card] : cards_) {
        const auto found = indexOf_.find(id);
        if (found == indexOf_.end())
            continue;
        // The row comes from the still's index and the current column count.
        const std::size_t row = found->second / count;
        if (row < rows_.size() && rowBeyondKeepReach(rows_[row].top, rows_[row].height, viewTop, viewHeight))
            far.push_back(id);
    }
    for (const Uuid& id : far)
        releaseCard(id);
}

void StillsWall::releaseCard(const Uuid& id) {
    const auto found = cards_.find(id);
    if (found == cards_.end())
        return;
    FrameCard* card = found->second;
    // Only a choice other than the default is kept; a default one erases any earlier entry.
    if (card->versionChoice() != VersionChoice{})
        keptChoices_[id] = card->versionChoice();
    else
        keptChoices_.erase(id);
    cards_.erase(found);
    if (marquee_)
        marquee_->removeCard(*card);
    // Hidden now (its picture load stops), deleted later: the card going
    // may be the one whose button led here.
    card->hide();
    card->deleteLater();
}

void StillsWall::followReview() {
    const ReviewState& review = state_.review();
    // The review state changes for many reasons (download progress among
    // them): only the search, the fresh-only switch and the focus matter.
    if (review.libraryQuery != query_ || review.showFreshOnly != freshOnly_) {
        query_ = review.libraryQuery;
        freshOnly_ = review.showFreshOnly;
        rebuild();
    }
    // The focus is followed only when it changes, not on every review change.
    if (review.reviewFocusID == lastFocusID_)
        return;
    lastFocusID_ = review.reviewFocusID;
    scrollToFocus();
}

void StillsWall::scrollToFocus() {
    const std::optional<Uuid> focus = state_.review().reviewFocusID;
    // A focus outside the visible stills does not scroll.
    if (!focus || !indexOf_.contains(*focus))
        return;
    // On the next turn, once the wall has its size.
    QTimer::singleShot(0, this, [this, id = *focus] { centreOn(id); });
}

// A still without a card is aimed at by its row's estimated centre; once built, its card's own
// centre is used.
void StillsWall::centreOn(const Uuid& id) {
    const auto found = indexOf_.find(id);
    if (found == indexOf_.end() || rows_.empty())
        return;
    const std::size_t row = found->second / static_cast<std::size_t>(columns_.count);
    QScrollBar& bar = *scroll_->verticalScrollBar();
    // The first scroll lands on the row's estimated place; building the rows
    // around it settles their heights, and the next scroll is exact.
    for (int pass = 0; pass < 4; ++pass) {
        const FrameCard* target = card(id);
        const int centre = target ? target->geometry().center().y() : rows_[row].top + rows_[row].height / 2;
        const int value = centre - scroll_->viewport()->height() / 2;
        // Done once the card is built and the bar already sits at the clamped target; at most four
        // passes run.
        if (target && bar.value() == std::clamp(value, bar.minimum(), bar.maximum()))
            return;
        bar.setValue(value);
        buildNearView();
    }
}

void StillsWall::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can change the columns and card width, so rows are laid out and built again.
    layOut();
    buildNearView();
}

void StillsWall::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layOut();
    buildNearView();
    // A focus set while hidden is scrolled to once the wall shows.
    scrollToFocus();
}

void StillsWall::changeEvent(QEvent* event) {
    // The canvas keeps a palette of its own: it takes the new appearance here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        paintWith(scroll_->viewport(), StudioPalette::canvas());
        paintWith(canvas_, StudioPalette::canvas());
    }
    QWidget::changeEvent(event);
}

bool StillsWall::eventFilter(QObject* watched, QEvent* event) {
    // A card whose picture landed in another shape asks for a new height.
    if (watched == canvas_ && event->type() == QEvent::LayoutRequest && !layingOut_) {
        layOut();
        buildNearView();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmark
