#pragma once

// The main window's content: the project sidebar, a 1-pt rule and the main
// column (toolbar, review bar with the section control, the selected tab's
// content). The main column alone is built afresh, and only when its key
// changes: the selected project, its master grant or the desk binding token.
// Everything else follows the model in place. The window also takes dropped
// files, shows the drop highlight while a drag hovers over it, and presents
// the sheets the model asks for. This is the shell's composition of the
// window: the tabs' content comes from ui/review, which never reaches back
// into the shell.

#include <string>

#include <QPointer>
#include <QWidget>

#include "ui/review/ReviewSection.h"

class QVBoxLayout;

namespace quillmark {

class AppState;
class ClipPlaybackSession;
class DropHighlight;
class InspectorPresenter;
class KeyMonitors;
class DropTarget;
class SectionControl;
class SheetPresenter;

class ContentView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int sidebarWidth = 268;

    explicit ContentView(AppState& state, QWidget* parent = nullptr);

    ReviewSection selection() const { return selection_; }
    void setSelection(ReviewSection section);

    bool isDropTargeted() const;
    QWidget* sidebar() const { return sidebar_; }
    // The region that holds the main column; it stays while the column inside is rebuilt.
    QWidget* mainRegion() const { return mainRegion_; }
    QWidget* mainColumn() const;
    // The section control of the review bar; none without a master.
    SectionControl* sectionControl() const;
    QWidget* sectionContent() const;
    DropHighlight* dropHighlight() const { return highlight_; }
    SheetPresenter& sheets() const { return *sheets_; }
    // The application's clip session and key monitors, which the clip views
    // and the inspectors use; the inspectors are presented from then on.
    void attachPlayback(ClipPlaybackSession& playback, KeyMonitors& keys);
    // None until attachPlayback.
    InspectorPresenter* inspectors() const { return inspectors_; }
    ClipPlaybackSession* clipPlayback() const { return playback_; }

  signals:
    void selectionChanged(ReviewSection section);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::string columnKey(long long revision) const;
    void followColumnKey();
    void buildColumn();
    void showSection();
    void followProject();

    AppState& state_;
    ReviewSection selection_ = ReviewSection::moments;
    std::string columnKey_;
    std::string masterKey_;
    QWidget* sidebar_ = nullptr;
    QWidget* mainRegion_ = nullptr;
    QVBoxLayout* regionLayout_ = nullptr;
    QPointer<QWidget> column_;
    QVBoxLayout* columnLayout_ = nullptr;
    QPointer<SectionControl> sectionControl_;
    QPointer<QWidget> sectionContent_;
    DropHighlight* highlight_ = nullptr;
    DropTarget* drops_ = nullptr;
    SheetPresenter* sheets_ = nullptr;
    InspectorPresenter* inspectors_ = nullptr;
    ClipPlaybackSession* playback_ = nullptr;
};

} // namespace quillmark
