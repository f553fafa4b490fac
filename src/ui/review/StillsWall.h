#pragma once

// The scrolling wall of still cards of the Hero and Stills tabs. It shows
// the selected project's stills that pass the search and the fresh-only
// switch, in the tab's order, in adaptive columns. Rows are built only as
// they come near the view, with estimated heights until then; built cards
// are kept by still id and updated in place, and cards more than two
// screens away are released with their pictures (the wall keeps their
// version choice). The wall follows the project, the review state and the
// status line, reading what it shows only when those change, and scrolls
// the focused still to the middle. With nothing to show it shows the tab's
// empty state and, when the filters hide stills, "Show all stills".

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QWidget>

#include "model/CandidateFrame.h"
#include "platform/foundation/Uuid.h"
#include "social/SocialViewRules.h"
#include "ui/review/FrameCard.h"
#include "ui/review/ReviewSection.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class AppState;
class MarqueeCanvas;
class ReviewSelection;
class SectionEmptyState;
class StudioGhostButton;

class StillsWall : public QWidget {
    Q_OBJECT

  public:
    // `section` is hero or social. With the window's review selection the
    // wall draws its focus and grid picks and sends card clicks and the
    // rubber band there; without one it only reports clicks.
    StillsWall(AppState& state, ReviewSection section, ReviewSelection* selection, StillPictureLoader loader,
               QWidget* parent = nullptr);
    StillsWall(AppState& state, ReviewSection section, ReviewSelection* selection, QWidget* parent = nullptr);
    ~StillsWall() override;

    // The pack panel its host puts at the wall's foot.
    void setFooter(QWidget* footer);
    // The review's focused still and multi-selection, drawn on the cards
    // (the review selection's own, when the wall has one).
    void setSelection(const std::optional<Uuid>& focusedStill, const std::set<Uuid>& gridIDs);
    void setExportMenuFiller(StillExportMenuFiller filler);

    // The stills shown, in wall order, built into cards or not.
    const std::vector<CandidateFrame>& frames() const { return frames_; }
    std::vector<Uuid> orderedIDs() const;
    // The cards built now, in wall order.
    std::vector<FrameCard*> cards() const;
    FrameCard* card(const Uuid& id) const;
    std::size_t hiddenStillCount() const { return hidden_; }

    QScrollArea* scrollArea() const { return scroll_; }
    SectionEmptyState* emptyState() const { return empty_; }
    StudioGhostButton* showAllButton() const { return showAll_; }

    // "Show all stills": the fresh-only switch off, then the search cleared.
    void showAll();

  signals:
    void inspectRequested(const quillmark::Uuid& id);
    void gridToggleRequested(const quillmark::Uuid& id);
    // A Shift-click, with the ids in the order this wall shows them.
    void gridRangeRequested(const quillmark::Uuid& id, const std::vector<quillmark::Uuid>& orderedIDs);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Row {
        int top = 0;
        int height = 0;
        bool measured = false;
    };

    void rebuild();
    void refreshCards();
    FrameCardInputs inputsFor(const CandidateFrame& still) const;
    void layOut();
    void buildNearView();
    bool buildBand();
    void releaseFar();
    void releaseCard(const Uuid& id);
    void followReview();
    void scrollToFocus();
    void centreOn(const Uuid& id);
    void showEmptyOrWall();
    FrameCard* buildCard(const CandidateFrame& still, std::size_t row);

    AppState& state_;
    ReviewSection section_;
    StillPictureLoader loader_;
    StillExportMenuFiller exportMenu_;
    QVBoxLayout* column_;
    QScrollArea* scroll_;
    QWidget* canvas_;
    ReviewSelection* selection_;
    MarqueeCanvas* marquee_ = nullptr;
    SectionEmptyState* empty_;
    StudioGhostButton* showAll_;
    QWidget* footer_ = nullptr;

    std::vector<CandidateFrame> frames_;
    std::map<Uuid, std::size_t> indexOf_;
    std::size_t hidden_ = 0;
    std::map<Uuid, FrameCard*> cards_;
    // The arrows' choices of released cards.
    std::map<Uuid, VersionChoice> keptChoices_;
    std::optional<Uuid> focusedStill_;
    std::set<Uuid> gridIDs_;
    // What the review state held at the last reading.
    std::string query_;
    bool freshOnly_ = false;
    std::optional<Uuid> lastFocusID_;

    GridColumns columns_;
    int cardWidth_ = 0;
    std::vector<Row> rows_;
    bool layingOut_ = false;
};

} // namespace quillmark
