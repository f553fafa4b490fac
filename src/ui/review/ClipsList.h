#pragma once

// The Clips tab's list: a header with the legacy clip notice, then one clip
// card per clip the filters let through (fresh first, then by start), or the
// empty state. Cards are made only near the visible part of the list and are
// kept by clip id, so a list rebuilt after an edit keeps its cards and their
// posters. The list plays nothing itself: every card drives the one clip
// session. It checks on a worker whether the project's clips are the old
// small silent files, and shows that notice only for the project and files
// it was measured for.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "app/tasks/TaskHandle.h"
#include "platform/foundation/Uuid.h"
#include "ui/review/ClipsListRules.h"
#include "ui/review/MarqueeCanvas.h"
#include "ui/review/PhonePreview.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark {

class AppState;
class ClipPlaybackSession;
class MotionClipCard;
class StudioGhostButton;
class StudioText;

class ClipsList : public QWidget {
    Q_OBJECT

  public:
    // What the window does for the list.
    struct Actions {
        std::function<void(const Uuid&)> inspect;
        std::function<void(const Uuid&)> gridToggle;
        std::function<void(const Uuid&, const std::vector<Uuid>& orderedIDs)> gridRange;
        // The window's grid selection: when given, the column is a marquee
        // canvas over it, which takes the cards' clicks and drags.
        std::optional<MarqueeBinding> marquee;
    };

    // `notice` is the window's, so the last answer outlives a visit of the tab.
    ClipsList(AppState& state, ClipPlaybackSession& playback, LegacyClipNotice& notice, Actions actions,
              PosterLoader loader = thumbnailPosterLoader(), QWidget* parent = nullptr);
    ~ClipsList() override;

    void setGridSelection(const std::set<Uuid>& selected);

    // The ids in display order, and the cards built so far.
    const std::vector<Uuid>& shownIDs() const { return shownIDs_; }
    MotionClipCard* card(const Uuid& id) const;
    std::size_t builtCardCount() const { return cards_.size(); }

    // The notice shown, empty while none is.
    QString noticeText() const;
    StudioText* emptyText() const { return emptyText_; }
    StudioGhostButton* showAllButton() const { return showAll_; }
    QScrollArea* scrollArea() const { return scroll_; }
    MarqueeCanvas* marqueeCanvas() const { return canvas_; }
    QWidget* headerBar() const { return header_; }

  signals:
    void legacyNoticeChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refresh();
    void refreshHeader();
    void checkLegacyClips();
    void buildNearViewport();
    void scrollToFocus();
    void applyCardMarks();

    AppState& state_;
    ClipPlaybackSession& playback_;
    LegacyClipNotice& notice_;
    Actions actions_;
    PosterLoader loader_;
    TaskHandle legacyTask_{this};
    std::string checkingKey_;

    std::vector<Uuid> shownIDs_;
    std::map<Uuid, QWidget*> slots_;
    std::map<Uuid, MotionClipCard*> cards_;
    std::set<Uuid> gridSelection_;
    std::optional<Uuid> followedFocus_;

    QWidget* header_ = nullptr;
    StudioText* headerNotice_ = nullptr;
    StudioText* loneNotice_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    MarqueeCanvas* canvas_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* emptyBox_ = nullptr;
    StudioText* emptyText_ = nullptr;
    StudioGhostButton* showAll_ = nullptr;
};

} // namespace quillmark
