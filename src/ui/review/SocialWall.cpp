/*
 * Shows the selected project's social versions as a scrolled grid of phone cards built lazily.
 * rebuild picks the visible versions, updates built cards still shown and drops the rest; layOut
 * sizes the columns, places built cards and gives unbuilt rows an estimated height; buildNearView
 * creates cards for rows within half a view of the visible area and lays out again. playingID_
 * marks the one live card, and followReview and scrollToFocus centre a focused version after the
 * event loop turns.
 */
#include "ui/review/SocialWall.h"

#include <algorithm>
#include <cmath>

#include <QScrollBar>
#include <QTimer>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/master/MasterSession.h"
#include "model/PeopleAndTags.h"
#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {

// The wall metrics are truncated to whole pixels for the integer geometry below.
constexpr int padding = static_cast<int>(wallPadding);
constexpr int columnSpacing = static_cast<int>(wallColumnSpacing);
constexpr int rowSpacing = static_cast<int>(wallRowSpacing);

// Uses the card's height for the width; a card without height-for-width, or one reporting 0 or
// less, falls back to its size hint.
int cardHeight(const PhoneCard& card, int width) {
    const int height = card.hasHeightForWidth() ? card.heightForWidth(width) : -1;
    return height > 0 ? height : card.sizeHint().height();
}

} // namespace

SocialWall::SocialWall(AppState& state, SocialViewActions actions, PosterLoader loader, QWidget* parent)
    : QScrollArea(parent), state_(state), actions_(std::move(actions)), loader_(std::move(loader)),
      content_(new QWidget) {
    // The wall sizes its content itself: a grid as tall as all its rows,
    // most of them not built yet.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    // Always on, so the viewport width, and with it the column count, does not change when the
    // content grows past the view.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StudioPalette::windowBackground());
    setPalette(palette);
    setAutoFillBackground(true);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    content_->setPalette(palette);
    content_->setAutoFillBackground(true);
    setWidget(content_);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // layOut moves the bar while anchoring; layingOut_ keeps that move from building cards in
        // the middle of a layout.
        if (!layingOut_)
            buildNearView();
    });
    followSelectedProject(state_, this, [this] { rebuild(); });
    connect(&state_, &AppState::selectionChanged, this, &SocialWall::rebuild);
    connect(&state_.master(), &MasterSession::changed, this, &SocialWall::rebuild);
    connect(&state_, &AppState::reviewChanged, this, &SocialWall::followReview);
    // Starting values, so followReview reacts only to later changes.
    lastFocusID_ = state_.review().reviewFocusID;
    lastQuery_ = state_.review().libraryQuery;
    lastFreshOnly_ = state_.review().showFreshOnly;
    rebuild();
}

void SocialWall::setPlayingID(const std::optional<Uuid>& id) {
    if (id == playingID_)
        return;
    playingID_ = id;
    // rebuild hands each kept card new inputs, whose isLive follows playingID_.
    rebuild();
    emit playingIDChanged(playingID_);
}

void SocialWall::togglePlaying(const SocialVersion& version) {
    const QuillmarkProject* project = state_.selectedProject();
    // With no project or an AV1 source, play does nothing, matching allowLiveVideo in inputsFor.
    if (!project || project->sourceIsAV1)
        return;
    // Tapping the playing card stops it; tapping another makes it the live one.
    setPlayingID(playingID_ == version.id ? std::nullopt : std::optional<Uuid>(version.id));
}

// Only built cards, in visible order; unbuilt ones are skipped.
std::vector<PhoneCard*> SocialWall::cards() const {
    std::vector<PhoneCard*> built;
    for (const SocialVersion& version : visible_)
        if (PhoneCard* found = card(version.id))
            built.push_back(found);
    return built;
}

PhoneCard* SocialWall::card(const Uuid& versionID) const {
    const auto found = cards_.find(versionID);
    return found == cards_.end() ? nullptr : found->second;
}

PhoneCard::Inputs SocialWall::inputsFor(const SocialVersion& version, const QuillmarkProject& project,
                                        const std::map<std::string, int>& counts) {
    const Uuid id = version.id;
    PhoneCard::Inputs inputs;
    inputs.preview.version = version;
    inputs.preview.sourceURL = state_.master().state().resolvedPreviewURL;
    inputs.preview.transcript = project.transcript;
    inputs.preview.posterPath = posterImagePath(version, project.frames);
    inputs.preview.isLive = playingID_ == id;
    inputs.preview.allowLiveVideo = !project.sourceIsAV1;
    const auto count = counts.find(version.recipeKey());
    // True when the recipeKey count over the project is 2 or more.
    inputs.sharedRecipe = count != counts.end() && count->second > 1;
    // Captures a copy of the version, so play uses it as of this build.
    inputs.onPlay = [this, version] { togglePlaying(version); };
    inputs.onKeep = [this, id] {
        if (actions_.toggleSocialVersion)
            actions_.toggleSocialVersion(id);
    };
    inputs.onEdit = [this, id] { emit editRequested(id); };
    if (actions_.stillExportMenuItems)
        inputs.contextMenu = [this, start = version.rangeStart](QMenu& menu) {
            actions_.stillExportMenuItems(menu, start);
        };
    return inputs;
}

void SocialWall::rebuild() {
    const QuillmarkProject* project = state_.selectedProject();
    // Without the action, visible_ comes from filterSocialVersions with empty filters.
    if (!project)
        visible_.clear();
    else if (actions_.visibleSocialVersions)
        visible_ = actions_.visibleSocialVersions(project->socialVersions);
    else
        visible_ = filterSocialVersions(project->socialVersions, {}, false, {});

    // Built cards that stay are given their new inputs; the rest of the
    // grid is built as it comes near the view.
    std::map<Uuid, PhoneCard*> kept;
    if (project) {
        // Duplicates are counted over every version, shown or not.
        const std::map<std::string, int> counts = recipeCounts(project->socialVersions);
        for (const SocialVersion& version : visible_) {
            const auto found = cards_.find(version.id);
            if (found == cards_.end())
                continue;
            found->second->setInputs(inputsFor(version, *project, counts));
            kept.emplace(version.id, found->second);
            // Erasing moves the card out of cards_, so whatever remains afterwards is no longer
            // visible.
            cards_.erase(found);
        }
    }
    // Later, as the card going may be the one whose button led here.
    for (auto& [id, card] : cards_) {
        // Hidden now so it leaves the wall at once.
        card->hide();
        card->deleteLater();
    }
    cards_ = std::move(kept);
    layOut();
    buildNearView();
}

void SocialWall::layOut() {
    layingOut_ = true;
    QScrollBar& bar = *verticalScrollBar();
    // What the top of the view shows stays in place while rows above it
    // take their built height or the columns change.
    std::optional<std::pair<std::size_t, int>> anchor;
    // The anchor is the first row whose bottom is below the bar value, stored as its first item
    // index and the offset into the row, e.g. value 900 on a row at top 700 gives offset 200.
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].top + rows_[row].height > bar.value()) {
            anchor = {row * static_cast<std::size_t>(columns_.count), bar.value() - rows_[row].top};
            break;
        }

    const int viewWidth = viewport()->width();
    columns_ = wallColumns(viewWidth);
    cardWidth_ = static_cast<int>(std::floor(columns_.width));
    const int count = columns_.count;
    // E.g. 3 columns of 200 with a spacing of 20 make a 640-wide grid, centred by left within the
    // content width.
    const int gridWidth = count * cardWidth_ + (count - 1) * columnSpacing;
    const int contentWidth = std::max(viewWidth, gridWidth + 2 * padding);
    const int left = (contentWidth - gridWidth) / 2;

    // Built rows are as tall as their tallest card; a row not built yet is
    // given the mean height of the built ones.
    const std::size_t rowCount = (visible_.size() + count - 1) / count;
    std::vector<int> builtHeights(rowCount, 0);
    int builtSum = 0;
    int builtRows = 0;
    for (std::size_t row = 0; row < rowCount; ++row) {
        for (int column = 0; column < count; ++column) {
            const std::size_t index = row * count + column;
            if (index >= visible_.size())
                break;
            if (PhoneCard* placed = card(visible_[index].id)) {
                placed->setCardWidth(cardWidth_);
                builtHeights[row] = std::max(builtHeights[row], cardHeight(*placed, cardWidth_));
            }
        }
        if (builtHeights[row] > 0) {
            builtSum += builtHeights[row];
            ++builtRows;
        }
    }
    // Rounded mean: built rows of 500 and 503 give (1003 + 1) / 2 = 502; with none built the
    // card's own estimate is used.
    const int estimate =
        builtRows > 0 ? (builtSum + builtRows / 2) / builtRows : PhoneCard::estimatedHeight(cardWidth_);

    rows_.assign(rowCount, Row{});
    int top = padding;
    for (std::size_t row = 0; row < rowCount; ++row) {
        for (int column = 0; column < count; ++column) {
            const std::size_t index = row * count + column;
            if (index >= visible_.size())
                break;
            if (PhoneCard* placed = card(visible_[index].id))
                placed->setGeometry(left + column * (cardWidth_ + columnSpacing), top, cardWidth_,
                                    cardHeight(*placed, cardWidth_));
        }
        rows_[row] = {top, builtHeights[row] > 0 ? builtHeights[row] : estimate};
        top += rows_[row].height + rowSpacing;
    }
    // Rows plus padding above and below, without the spacing after the last row; an empty grid is
    // just the two paddings.
    const int contentHeight = rowCount == 0 ? 2 * padding : top - rowSpacing + padding;
    content_->resize(contentWidth, contentHeight);

    if (anchor) {
        // The anchored item's row under the new column count, e.g. item 6 is row 2 in 3 columns
        // but row 1 in 4.
        const std::size_t row = anchor->first / static_cast<std::size_t>(count);
        if (row < rows_.size())
            bar.setValue(rows_[row].top + anchor->second);
    }
    layingOut_ = false;
}

void SocialWall::buildNearView() {
    // Half a view above and below is built ahead, so a card is ready before
    // it scrolls in. Built rows take their real height, which can bring
    // further rows near the view: repeat until none is left to build.
    for (std::size_t pass = 0; pass <= rows_.size(); ++pass) {
        // Recomputed each pass because layOut can move the bar.
        const int margin = viewport()->height() / 2;
        const int top = verticalScrollBar()->value() - margin;
        const int bottom = verticalScrollBar()->value() + viewport()->height() + margin;
        if (!buildRowsBetween(top, bottom))
            return;
        layOut();
    }
}

bool SocialWall::buildRowsBetween(int top, int bottom) {
    const QuillmarkProject* project = state_.selectedProject();
    if (!project)
        return false;
    // Recipe counts are computed only when a card is actually built.
    std::optional<std::map<std::string, int>> counts;
    bool builtAny = false;
    const auto count = static_cast<std::size_t>(columns_.count);
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        // Skips rows wholly above top or at or below bottom; a row overlapping the band is built.
        if (rows_[row].top >= bottom || rows_[row].top + rows_[row].height <= top)
            continue;
        for (std::size_t index = row * count; index < std::min(visible_.size(), (row + 1) * count); ++index) {
            const SocialVersion& version = visible_[index];
            if (cards_.contains(version.id))
                continue;
            if (!counts)
                counts = recipeCounts(project->socialVersions);
            // A child of content_, so it scrolls with the grid; the layOut that follows places it.
            auto* built = new PhoneCard(inputsFor(version, *project, *counts), loader_, content_);
            built->setCardWidth(cardWidth_);
            built->show();
            cards_.emplace(version.id, built);
            builtAny = true;
        }
    }
    return builtAny;
}

void SocialWall::resizeEvent(QResizeEvent* event) {
    // The base class runs first, then the grid is laid out for the new viewport width.
    QScrollArea::resizeEvent(event);
    layOut();
    buildNearView();
}

void SocialWall::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // A wall shown again scrolls to the current focus.
    scrollToFocus();
}

void SocialWall::followReview() {
    // The review state changes for many reasons (download progress among
    // them): only the search and fresh-only switches redraw, and only a new
    // focus scrolls.
    const ReviewState& review = state_.review();
    if (review.libraryQuery != lastQuery_ || review.showFreshOnly != lastFreshOnly_) {
        lastQuery_ = review.libraryQuery;
        lastFreshOnly_ = review.showFreshOnly;
        rebuild();
    }
    const std::optional<Uuid> focus = state_.review().reviewFocusID;
    if (focus == lastFocusID_)
        return;
    lastFocusID_ = focus;
    scrollToFocus();
}

void SocialWall::scrollToFocus() {
    const std::optional<Uuid> focus = state_.review().reviewFocusID;
    // Nothing to do without a focus or when the focused version is not on the wall.
    if (!focus || std::none_of(visible_.begin(), visible_.end(),
                               [&](const SocialVersion& version) { return version.id == *focus; }))
        return;
    // After this turn, once the wall has its size.
    QTimer::singleShot(0, this, [this, id = *focus] { centreOn(id); });
}

void SocialWall::centreOn(const Uuid& id) {
    const auto found = std::find_if(visible_.begin(), visible_.end(),
                                    [&](const SocialVersion& version) { return version.id == id; });
    if (found == visible_.end())
        return;
    // Row index from the version's position, e.g. position 7 in 3 columns is row 2.
    const std::size_t row =
        static_cast<std::size_t>(found - visible_.begin()) / static_cast<std::size_t>(columns_.count);
    QScrollBar& bar = *verticalScrollBar();
    // The first scroll lands on the row's estimated place; building the rows
    // around it settles their heights, and the next scroll is exact.
    for (int pass = 0; pass < 4; ++pass) {
        const PhoneCard* target = card(id);
        // Without a built card, the row's estimated centre stands in.
        const int centre = target ? target->geometry().center().y() : rows_[row].top + rows_[row].height / 2;
        const int value = centre - viewport()->height() / 2;
        // Stops when the built card is already centred as far as the bar's range allows; otherwise
        // scrolls again, at most four times.
        if (target && bar.value() == std::clamp(value, bar.minimum(), bar.maximum()))
            return;
        bar.setValue(value);
        buildNearView();
    }
}

} // namespace quillmark
