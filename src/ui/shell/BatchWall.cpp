/*
 * Builds the batch tab as one vertical column: a muted caption, the social recipe bar, a slot
 * holding either the social wall or the empty state, and the pack panel. follow runs at
 * construction and whenever the selected project changes. It swaps the slot's widget only when the
 * project gains or loses social versions.
 */
#include "ui/shell/BatchWall.h"

#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioText.h"
#include "ui/review/ReviewSelection.h"
#include "ui/review/SectionEmptyState.h"
#include "ui/review/SectionHostRules.h"
#include "ui/review/SocialRecipeBar.h"
#include "ui/review/SocialViewActions.h"
#include "ui/review/SocialWall.h"
#include "ui/shell/PackPanel.h"

namespace quillmark {

BatchWall::BatchWall(AppState& state, ReviewSelection& review, QWidget* parent)
    : QWidget(parent), state_(state), review_(review) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    auto* captionBox = new QWidget(this);
    auto* captionLayout = new QVBoxLayout(captionBox);
    captionLayout->setContentsMargins(24, 10, 24, 4);
    caption_ = new StudioText(QString::fromUtf8(batchCaption.data(), static_cast<int>(batchCaption.size())),
                              studioFont(12), StudioRole::muted, 0, captionBox);
    captionLayout->addWidget(caption_);
    column_->addWidget(captionBox);

    recipe_ = new SocialRecipeBar(state_, socialViewActions(state_), this);
    column_->addWidget(recipe_);
    // Index 2 holds the wall or the empty state.
    column_->addWidget(new PackPanel(state_, ReviewSection::batch, this));
    followSelectedProject(state_, this, [this] { follow(); });
    follow();
}

void BatchWall::follow() {
    const QuillmarkProject* project = state_.selectedProject();
    const bool hasVersions = project != nullptr && !project->socialVersions.empty();
    // Returns when the present widget already matches; at construction both pointers are null, so
    // the second test fails and one is built.
    if (hasVersions == (wall_ != nullptr) && (wall_ != nullptr || empty_ != nullptr))
        return;
    QWidget* before = wall_ ? static_cast<QWidget*>(wall_) : empty_;
    if (before) {
        column_->removeWidget(before);
        before->hide();
        // Taken out of the layout and hidden at once; the object itself is deleted on a later
        // event loop pass.
        before->deleteLater();
    }
    wall_ = nullptr;
    empty_ = nullptr;
    QWidget* now = nullptr;
    if (hasVersions) {
        wall_ = new SocialWall(state_, socialViewActions(state_), thumbnailPosterLoader(), this);
        // The new wall starts on the card the review selection is playing and reports later
        // changes back to it.
        wall_->setPlayingID(review_.playingSocialID());
        connect(wall_, &SocialWall::playingIDChanged, &review_, &ReviewSelection::setPlayingSocialID);
        connect(wall_, &SocialWall::editRequested, &review_,
                [this](const Uuid& versionID) { review_.setInspectedVersionID(versionID); });
        now = wall_;
    } else {
        empty_ = new SectionEmptyState(
            state_, ReviewSection::batch,
            QString::fromUtf8(batchEmptyMessage.data(), static_cast<int>(batchEmptyMessage.size())),
            std::string(sectionHostSymbol(ReviewSection::batch)), this);
        now = empty_;
    }
    // Index 2 puts it after the caption box and the recipe bar and before the pack panel; stretch
    // 1 gives it the spare height.
    column_->insertWidget(2, now, 1);
}

} // namespace quillmark
