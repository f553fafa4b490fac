#pragma once

// The main window's content: the project sidebar, a 1-pt rule and the main
// column (toolbar, review bar and the search list under it, the selected
// tab's content). The main column alone is built afresh, and only when its
// key changes: the selected project, its master grant or the desk binding
// token. Everything else follows the model in place. The review selection
// (tab, focus, inspected items, grid picks) is the window's own and outlives
// the column. The window also takes dropped
// files, shows the drop highlight while a drag hovers over it, and presents
// the sheets the model asks for. This is the shell's composition of the
// window: it routes each tab to its host and hands the tab's views what they
// ask of the window (the clip sheet, the jump to a still), since the views in
// ui/review never reach back into the shell.

#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "ui/review/ClipsListRules.h"
#include "ui/review/ReviewSection.h"
#include "ui/shell/StageLinks.h"

class QVBoxLayout;

namespace quillmark {

class AppState;
class ClipPlaybackSession;
class DropHighlight;
class InspectorPresenter;
class KeyMonitors;
class DropTarget;
class ProjectSearchResults;
class ReviewBar;
struct ProjectSearchHit;
class ReviewSelection;
class SectionControl;
class SheetPresenter;

class ContentView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int sidebarWidth = 268;

    // `links` reach the Desk's stage; the view fills in its own drop target.
    explicit ContentView(AppState& state, QWidget* parent = nullptr, StageLinks links = {});

    ReviewSection selection() const;
    void setSelection(ReviewSection section);
    // The tab, focus, inspected items and grid selection of this window.
    ReviewSelection& review() const { return *review_; }
    // The lists the arrow keys and the inspectors step through.
    std::vector<CandidateFrame> inspectableStills() const;
    std::vector<MotionCandidate> inspectableClips() const;

    bool isDropTargeted() const;
    DropTarget& dropTarget() const { return *drops_; }
    QWidget* sidebar() const { return sidebar_; }
    // The region that holds the main column; it stays while the column inside is rebuilt.
    QWidget* mainRegion() const { return mainRegion_; }
    QWidget* mainColumn() const;
    // The section control of the review bar; none without a master.
    SectionControl* sectionControl() const;
    QWidget* sectionContent() const;
    // The review bar and the search list under it; none without a master.
    ReviewBar* reviewBar() const;
    ProjectSearchResults* searchResults() const;
    // A chosen search hit: its tab with the item focused.
    void openSearchHit(const ProjectSearchHit& hit);
    // A timeline beat's still: focused, on the Stills tab.
    void showStill(const Uuid& stillID);
    DropHighlight* dropHighlight() const { return highlight_; }
    SheetPresenter& sheets() const { return *sheets_; }
    // The application's clip session and key monitors, which the clip views
    // and the inspectors use; the inspectors are presented and the review
    // keys answer from then on.
    void attachPlayback(ClipPlaybackSession& playback, KeyMonitors& keys);
    // None until attachPlayback.
    InspectorPresenter* inspectors() const { return inspectors_; }
    ClipPlaybackSession* clipPlayback() const { return playback_; }
    // The clips list's last legacy check, kept across visits of the tab.
    const LegacyClipNotice& legacyClipNotice() const { return legacyNotice_; }

  signals:
    void selectionChanged(ReviewSection section);
    // The shared clip playback should stop: the tab left Clips, or the
    // review was reset.
    void clipPlaybackStopRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::string columnKey(long long revision) const;
    void followColumnKey();
    void buildColumn();
    void showSection();
    void followProject();
    void followTab(ReviewSection section);
    ClipPlaybackSession& playbackForClips();

    AppState& state_;
    ReviewSelection* review_ = nullptr;
    StageLinks links_;
    std::string columnKey_;
    QWidget* sidebar_ = nullptr;
    QWidget* mainRegion_ = nullptr;
    QVBoxLayout* regionLayout_ = nullptr;
    QPointer<QWidget> column_;
    QVBoxLayout* columnLayout_ = nullptr;
    QPointer<SectionControl> sectionControl_;
    QPointer<ReviewBar> reviewBar_;
    QPointer<ProjectSearchResults> searchResults_;
    QPointer<QWidget> sectionContent_;
    DropHighlight* highlight_ = nullptr;
    DropTarget* drops_ = nullptr;
    SheetPresenter* sheets_ = nullptr;
    InspectorPresenter* inspectors_ = nullptr;
    ClipPlaybackSession* playback_ = nullptr;
    // Plays the clips until the application attaches its session.
    ClipPlaybackSession* ownPlayback_ = nullptr;
    LegacyClipNotice legacyNotice_;
};

} // namespace quillmark
