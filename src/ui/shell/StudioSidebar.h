#pragma once

// The left column of the studio window: the product name, the two ways to
// start projects, the list of projects with the selected one marked, and
// the appearance switch with the local-only mark, on the panel colour.
// Files dropped on it go to the model's drop intake like drops on the window.

#include <QWidget>

class QLabel;

namespace quillmark {

class AppState;
class DropTarget;
class ProjectListView;
class StudioGhostButton;
class StudioPrimaryButton;

class StudioSidebar : public QWidget {
    Q_OBJECT

  public:
    explicit StudioSidebar(AppState& state, QWidget* parent = nullptr);

    ProjectListView& list() { return *list_; }
    StudioPrimaryButton& newProjectButton() { return *newProject_; }
    StudioGhostButton& fromVideosButton() { return *fromVideos_; }
    // True while files are dragged over the sidebar.
    bool isDropTargeted() const { return dropTargeted_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void applyColours();

    AppState& state_;
    QLabel* header_ = nullptr;
    QLabel* eyebrow_ = nullptr;
    StudioPrimaryButton* newProject_ = nullptr;
    StudioGhostButton* fromVideos_ = nullptr;
    ProjectListView* list_ = nullptr;
    DropTarget* drops_ = nullptr;
    bool dropTargeted_ = false;
};

} // namespace quillmark
