#pragma once

// The strip above the tab content for a project with a master: the section
// control, the "New" filter with its count, the kept count, and the search
// row whose text filters every tab as it is typed. It follows the model and
// the window's tab in place; typing never rebuilds it, so the field keeps
// its focus and cursor while the walls filter.

#include <QWidget>

#include "platform/foundation/Uuid.h"

class QLineEdit;

namespace quillmark {

class AppState;
class ReviewSelection;
class SectionControl;
class StudioPlainButton;
class StudioText;

class ReviewBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int searchFieldWidest = 420;

    ReviewBar(AppState& state, ReviewSelection& selection, QWidget* parent = nullptr);

    SectionControl* sectionControl() const { return sectionControl_; }
    StudioPlainButton* freshButton() const { return freshButton_; }
    StudioText* keptCount() const { return kept_; }
    QLineEdit* searchField() const { return field_; }
    StudioPlainButton* clearButton() const { return clear_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void followProject();
    void followReview();
    void restyle();

    AppState& state_;
    SectionControl* sectionControl_ = nullptr;
    StudioPlainButton* freshButton_ = nullptr;
    StudioText* kept_ = nullptr;
    QLineEdit* field_ = nullptr;
    StudioPlainButton* clear_ = nullptr;
};

} // namespace quillmark
