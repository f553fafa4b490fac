#pragma once

// The card of one motion clip in the Clips tab: keep toggle, a poster that
// turns into the playing picture, the clip's range, lyric, reason, people and
// keywords, the lyric switch, playback with volume, the clip's length and the
// export actions. Every card drives the application's one clip session, so
// the card whose clip is current shows the session's picture and all others
// their poster. The card keeps no project data: it looks its clip up by id in
// the selected project whenever that changes, and every edit goes through the
// model or the grid's actions.

#include <functional>
#include <optional>
#include <string>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "app/tasks/TaskHandle.h"
#include "model/MotionCandidate.h"
#include "platform/foundation/Uuid.h"
#include "ui/review/PhonePreview.h"

class QHBoxLayout;
class QVBoxLayout;

namespace quillmark {

class AppState;
class ClipLyricControls;
class ClipLyricOverlay;
class ClipPlaybackSession;
class ClipTransportBar;
class FreshBadge;
class PlayerLayerView;
class StudioGhostButton;
class StudioPlainButton;
class StudioSlider;
class StudioText;

class MotionClipCard : public QWidget {
    Q_OBJECT

  public:
    static constexpr int posterWidth = 280;
    static constexpr int posterHeight = 158;
    static constexpr int posterPixels = 480;

    // What the grid does for the card.
    struct Actions {
        std::function<void()> toggleKeep;
        std::function<void()> inspect;
        std::function<void()> gridToggle;
        std::function<void()> gridRange;
        std::function<void(double seconds)> setDuration;
        // The file of the clip's poster still; none for no poster.
        std::function<std::optional<std::string>(const MotionCandidate&)> posterPath;
    };

    MotionClipCard(AppState& state, ClipPlaybackSession& playback, Uuid motionID, Actions actions,
                   PosterLoader loader = thumbnailPosterLoader(), QWidget* parent = nullptr);
    ~MotionClipCard() override;

    const Uuid& motionID() const { return motionID_; }

    // Set by the grid.
    void setGridSelected(bool selected);
    void setFocused(bool focused);
    bool isGridSelected() const { return gridSelected_; }
    bool isFocused() const { return focused_; }

    // Whether the card's clip is the session's current clip.
    bool isCurrent() const;
    // The play action of the card click, "Play"/"Pause" and the transport bar.
    void togglePlayback();
    // The grid's actions, for a canvas that takes the card's clicks.
    std::function<void()> gridToggleAction() const { return actions_.gridToggle; }
    std::function<void()> gridRangeAction() const { return actions_.gridRange; }

    const std::optional<QImage>& poster() const { return poster_; }
    const std::optional<std::string>& posterPath() const { return posterPath_; }
    QWidget* posterView() const { return posterView_; }
    PlayerLayerView* playerView() const { return player_; }
    ClipLyricOverlay* lyricOverlay() const { return overlay_; }
    ClipTransportBar* transportBar() const { return transport_; }
    StudioPlainButton* keepButton() const { return keep_; }
    StudioGhostButton* playButton() const { return play_; }
    StudioGhostButton* stopButton() const { return stop_; }
    StudioGhostButton* viewLargerButton() const { return viewLarger_; }
    StudioGhostButton* exportClipButton() const { return exportClip_; }
    StudioSlider* volumeSlider() const { return volume_; }
    StudioPlainButton* durationDown() const { return durationDown_; }
    StudioPlainButton* durationUp() const { return durationUp_; }
    StudioText* lyricText() const { return lyric_; }
    StudioText* scoreText() const { return score_; }
    StudioText* durationText() const { return duration_; }
    ClipLyricControls* lyricControls() const { return lyricControls_; }

  signals:
    void posterLoaded();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    const MotionCandidate* motion() const;
    void refresh();
    void followSession();
    void loadPoster();
    void stepDuration(int direction);
    void rebuildTags(const MotionCandidate& motion);

    AppState& state_;
    ClipPlaybackSession& playback_;
    Uuid motionID_;
    Actions actions_;
    PosterLoader loader_;
    TaskHandle posterTask_{this};

    bool gridSelected_ = false;
    bool focused_ = false;
    bool shown_ = false;
    std::optional<QImage> poster_;
    std::optional<std::string> posterPath_;
    std::optional<std::string> loadedPosterKey_;
    // The range the session was last told, so a trim elsewhere reaches the loop.
    std::optional<std::pair<double, double>> followedRange_;
    std::string tagsKey_;
    QPoint pressPoint_;
    bool pressed_ = false;

    StudioPlainButton* keep_ = nullptr;
    QWidget* posterView_ = nullptr;
    PlayerLayerView* player_ = nullptr;
    ClipLyricOverlay* overlay_ = nullptr;
    ClipTransportBar* transport_ = nullptr;
    StudioText* range_ = nullptr;
    FreshBadge* fresh_ = nullptr;
    StudioText* lyric_ = nullptr;
    StudioText* reason_ = nullptr;
    QVBoxLayout* textColumn_ = nullptr;
    QPointer<QWidget> tags_;
    ClipLyricControls* lyricControls_ = nullptr;
    StudioGhostButton* play_ = nullptr;
    StudioSlider* volume_ = nullptr;
    StudioGhostButton* stop_ = nullptr;
    StudioGhostButton* viewLarger_ = nullptr;
    StudioGhostButton* exportPack_ = nullptr;
    StudioGhostButton* exportClip_ = nullptr;
    StudioText* score_ = nullptr;
    StudioText* duration_ = nullptr;
    StudioPlainButton* durationDown_ = nullptr;
    StudioPlainButton* durationUp_ = nullptr;
};

} // namespace quillmark
