#pragma once

// The 9:16 tab of a project with a master: a caption, the recipe bar, the
// wall of verticals (or, before the first one, the empty state under the
// recipe chips, so they can be changed before running the tab) and the
// tab's pack panel. The wall's playing card and its edit action are the
// window's review selection.

#include <QWidget>

class QVBoxLayout;

namespace quillmark {

class AppState;
class ReviewSelection;
class SectionEmptyState;
class SocialRecipeBar;
class SocialWall;
class StudioText;

class BatchWall : public QWidget {
    Q_OBJECT

  public:
    BatchWall(AppState& state, ReviewSelection& review, QWidget* parent = nullptr);

    StudioText* caption() const { return caption_; }
    SocialRecipeBar* recipeBar() const { return recipe_; }
    // One of the two is present.
    SocialWall* wall() const { return wall_; }
    SectionEmptyState* emptyState() const { return empty_; }

  private:
    void follow();

    AppState& state_;
    ReviewSelection& review_;
    StudioText* caption_ = nullptr;
    SocialRecipeBar* recipe_ = nullptr;
    SocialWall* wall_ = nullptr;
    SectionEmptyState* empty_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

} // namespace quillmark
