#pragma once

// The main window's review selection: the tab, the focused still, what the
// inspectors show and the multi-selection of grid cards with its anchor. It
// is view state, never saved; only the focus is mirrored into the model (as
// `reviewFocusID`) so the Review commands and keys act on what the window
// shows. It also holds the window's reactions to the model: a new project or
// master goes back to the Desk, the first stills of a run move the Desk to
// the Stills wall, and the focus follows the model's.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include <QObject>

#include "model/CandidateFrame.h"
#include "model/MotionCandidate.h"
#include "model/ProjectSearch.h"
#include "model/QuillmarkProject.h"
#include "platform/foundation/Uuid.h"
#include "ui/review/ReviewSection.h"

namespace quillmark {

class AppState;

class ReviewSelection : public QObject {
    Q_OBJECT

  public:
    explicit ReviewSelection(AppState& state, QObject* parent = nullptr);

    ReviewSection tab() const { return tab_; }
    // Any tab change empties the grid selection; leaving for a tab other than
    // Clips asks for the clip playback to stop.
    void setTab(ReviewSection tab);

    const std::optional<Uuid>& selectedFrameID() const { return selectedFrameID_; }
    // The model's focus follows.
    void setSelectedFrameID(const std::optional<Uuid>& id);

    const std::optional<Uuid>& inspectedFrameID() const { return inspectedFrameID_; }
    void setInspectedFrameID(const std::optional<Uuid>& id);
    bool inspectorFillsWindow() const { return inspectorFillsWindow_; }
    void setInspectorFillsWindow(bool fills);
    const std::optional<Uuid>& inspectedMotionID() const { return inspectedMotionID_; }
    void setInspectedMotionID(const std::optional<Uuid>& id);
    const std::optional<Uuid>& playingSocialID() const { return playingSocialID_; }
    void setPlayingSocialID(const std::optional<Uuid>& id);
    const std::optional<Uuid>& inspectedVersionID() const { return inspectedVersionID_; }
    void setInspectedVersionID(const std::optional<Uuid>& id);

    const std::set<Uuid>& gridSelection() const { return gridSelection_; }
    const std::optional<Uuid>& selectionAnchorID() const { return anchor_; }
    // Both at once, as a marquee writes them.
    void setGridSelection(const std::set<Uuid>& ids, const std::optional<Uuid>& anchor);

    // The arrow keys: steps the focus through the still stepping list,
    // starting at its first still when the focus is not in it; no wrap-around.
    void moveFocus(int offset);
    // Focuses the still and opens it in the still inspector.
    void inspectStill(const Uuid& id);
    // Command-click: flips the card in the grid selection and anchors there.
    void toggleGridSelection(const Uuid& id);
    // Shift-click: the range from the anchor (kept) to the card, in the grid's
    // display order; the card becomes the anchor when there is none.
    void extendGridSelection(const Uuid& id, const std::vector<Uuid>& orderedIDs);
    void clearGridSelection();
    // Back to the Desk with nothing focused, inspected or picked, the "New"
    // filter off and the clip playback stopped; the search text, the clip
    // inspector, the version editor and the playing vertical stay.
    void resetReview();
    // A chosen search hit: the "New" filter off, the hit focused and its tab shown.
    void openSearchHit(const ProjectSearchHit& hit);

    std::vector<CandidateFrame> inspectableStills() const;
    std::vector<MotionCandidate> inspectableClips() const;

  signals:
    void tabChanged(quillmark::ReviewSection tab);
    void focusChanged();
    void inspectorsChanged();
    void gridSelectionChanged();
    // The shared clip playback should stop (its owner listens).
    void stopClipPlayback();

  private:
    struct Watched {
        std::optional<Uuid> projectID;
        std::uint64_t deskBindingToken = 0;
        std::optional<Uuid> focus;
        std::size_t stillCount = 0;
        std::optional<JobPhase> phase;
    };
    Watched read() const;
    void followSelectedProject();
    void followReview();
    void followProjectContent();
    void setInspector(std::optional<Uuid>& field, const std::optional<Uuid>& id);

    AppState& state_;
    Watched seen_;
    ReviewSection tab_ = ReviewSection::moments;
    std::optional<Uuid> selectedFrameID_;
    std::optional<Uuid> inspectedFrameID_;
    bool inspectorFillsWindow_ = false;
    std::optional<Uuid> inspectedMotionID_;
    std::optional<Uuid> playingSocialID_;
    std::optional<Uuid> inspectedVersionID_;
    std::set<Uuid> gridSelection_;
    std::optional<Uuid> anchor_;
};

} // namespace quillmark
