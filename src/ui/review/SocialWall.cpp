#include "ui/review/SocialWall.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QGridLayout>
#include <QScrollBar>
#include <QTimer>

#include "app/AppState.h"
#include "model/PeopleAndTags.h"
#include "social/SocialViewRules.h"
#include "ui/review/PhoneCard.h"
#include "ui/shell/StudioPalette.h"

namespace quillmark {

SocialWall::SocialWall(AppState& state, SocialViewActions actions, PosterLoader loader, QWidget* parent)
    : QScrollArea(parent), state_(state), actions_(std::move(actions)), loader_(std::move(loader)),
      content_(new QWidget), grid_(new QGridLayout(content_)) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StudioPalette::windowBackground());
    setPalette(palette);
    setAutoFillBackground(true);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    content_->setPalette(palette);
    content_->setAutoFillBackground(true);
    const int padding = static_cast<int>(wallPadding);
    grid_->setContentsMargins(padding, padding, padding, padding);
    grid_->setHorizontalSpacing(static_cast<int>(wallColumnSpacing));
    grid_->setVerticalSpacing(static_cast<int>(wallRowSpacing));
    grid_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    setWidget(content_);

    connect(&state_, &AppState::projectsChanged, this, &SocialWall::rebuild);
    connect(&state_, &AppState::selectionChanged, this, &SocialWall::rebuild);
    connect(&state_, &AppState::masterAccessChanged, this, &SocialWall::rebuild);
    connect(&state_, &AppState::reviewChanged, this, &SocialWall::followReview);
    lastFocusID_ = state_.review().reviewFocusID;
    rebuild();
}

void SocialWall::setPlayingID(const std::optional<Uuid>& id) {
    if (id == playingID_)
        return;
    playingID_ = id;
    rebuild();
    emit playingIDChanged(playingID_);
}

void SocialWall::togglePlaying(const SocialVersion& version) {
    const QuillmarkProject* project = state_.selectedProject();
    if (!project || project->sourceIsAV1)
        return;
    setPlayingID(playingID_ == version.id ? std::nullopt : std::optional<Uuid>(version.id));
}

std::vector<PhoneCard*> SocialWall::cards() const {
    return order_;
}

PhoneCard* SocialWall::card(const Uuid& versionID) const {
    const auto found = cards_.find(versionID);
    return found == cards_.end() ? nullptr : found->second;
}

std::vector<SocialVersion> SocialWall::visibleVersions(const std::vector<SocialVersion>& versions) const {
    return actions_.visibleSocialVersions ? actions_.visibleSocialVersions(versions) : versions;
}

void SocialWall::rebuild() {
    const QuillmarkProject* project = state_.selectedProject();
    const std::vector<SocialVersion> visible =
        project ? visibleVersions(project->socialVersions) : std::vector<SocialVersion>{};
    // Duplicates are counted over every version, shown or not.
    const std::map<std::string, int> counts =
        project ? recipeCounts(project->socialVersions) : std::map<std::string, int>{};
    const auto& preview = state_.masterAccess().resolvedPreviewURL;

    std::map<Uuid, PhoneCard*> kept;
    order_.clear();
    for (const SocialVersion& version : visible) {
        const Uuid id = version.id;
        PhoneCard::Inputs inputs;
        inputs.preview.version = version;
        inputs.preview.sourceURL = preview;
        inputs.preview.transcript = project->transcript;
        inputs.preview.posterPath = posterImagePath(version, project->frames);
        inputs.preview.isLive = playingID_ == id;
        inputs.preview.allowLiveVideo = !project->sourceIsAV1;
        const auto count = counts.find(version.recipeKey());
        inputs.sharedRecipe = count != counts.end() && count->second > 1;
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

        PhoneCard* card = nullptr;
        if (const auto found = cards_.find(id); found != cards_.end()) {
            card = found->second;
            cards_.erase(found);
            card->setInputs(std::move(inputs));
        } else {
            card = new PhoneCard(std::move(inputs), loader_, content_);
        }
        kept.emplace(id, card);
        order_.push_back(card);
    }
    // Later, as the card going may be the one whose button led here.
    for (auto& [id, card] : cards_) {
        grid_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards_ = std::move(kept);
    placeCards();
}

void SocialWall::placeCards() {
    for (PhoneCard* card : order_)
        grid_->removeWidget(card);
    const GridColumns columns = wallColumns(viewport()->width());
    const int cardWidth = static_cast<int>(std::floor(columns.width));
    for (std::size_t index = 0; index < order_.size(); ++index) {
        PhoneCard* card = order_[index];
        card->setCardWidth(cardWidth);
        grid_->addWidget(card, static_cast<int>(index) / columns.count,
                         static_cast<int>(index) % columns.count, Qt::AlignTop | Qt::AlignHCenter);
        card->show();
    }
}

void SocialWall::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeCards();
}

void SocialWall::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    scrollToFocus();
}

void SocialWall::followReview() {
    // The search and fresh-only switches redraw; only a new focus scrolls.
    rebuild();
    const std::optional<Uuid> focus = state_.review().reviewFocusID;
    if (focus == lastFocusID_)
        return;
    lastFocusID_ = focus;
    scrollToFocus();
}

void SocialWall::scrollToFocus() {
    const std::optional<Uuid> focus = state_.review().reviewFocusID;
    if (!focus || !card(*focus))
        return;
    // After this turn, once the grid has placed the cards.
    QTimer::singleShot(0, this, [this, id = *focus] {
        PhoneCard* target = card(id);
        if (!target)
            return;
        content_->layout()->activate();
        const int centre = target->geometry().center().y();
        verticalScrollBar()->setValue(centre - viewport()->height() / 2);
    });
}

} // namespace quillmark
