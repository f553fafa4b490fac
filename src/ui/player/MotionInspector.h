#pragma once

// The large view of one motion clip: its range and caption as a heading, a
// large stage with the clip's picture, steps to the previous and next clip,
// and a row to keep or reject it, switch its lyric burn-in and export it. It
// plays through the application's one clip session, so the clip that plays
// here is the clip that plays in the grid, and closing it leaves the clip
// playing. While it is on screen its keys (M, space, the arrows, Escape) act,
// but only while its own window is the active one and no text is being
// typed; keys held with Ctrl pass on to the menus.

#include <functional>

#include <QWidget>

class QVBoxLayout;

#include "platform/foundation/Uuid.h"

namespace quillmark {

class AppState;
class ClipLyricControls;
class ClipLyricOverlay;
class ClipPlaybackSession;
class ClipTransportBar;
class KeyMonitors;
class PlayerLayerView;
class SmallSocialSizeMenu;
class StudioIconButton;
class StudioPlainButton;
class StudioText;

class MotionInspector : public QWidget {
    Q_OBJECT

  public:
    struct Actions {
        std::function<void()> close;
        std::function<void()> previous;
        std::function<void()> next;
        std::function<void()> toggleKeep;
    };

    MotionInspector(AppState& state, ClipPlaybackSession& playback, KeyMonitors& keys, Uuid motionID,
                    Actions actions, QWidget* parent = nullptr);
    ~MotionInspector() override;

    // Shows another clip (a step): neither starts nor stops playback.
    void setMotion(const Uuid& motionID, bool canGoPrevious, bool canGoNext);
    const Uuid& motionID() const { return motionID_; }
    bool canGoPrevious() const { return canGoPrevious_; }
    bool canGoNext() const { return canGoNext_; }

    bool isCurrent() const;
    // The stage click, the space bar and the transport bar's play action.
    void togglePlayback();
    // Whether the key monitor is installed (from show to hide).
    bool monitorsKeys() const { return keyToken_ != 0; }

    StudioText* caption() const { return caption_; }
    StudioText* heading() const { return heading_; }
    QWidget* stage() const { return stage_; }
    PlayerLayerView* playerView() const { return player_; }
    ClipLyricOverlay* lyricOverlay() const { return overlay_; }
    ClipTransportBar* transportBar() const { return transport_; }
    StudioPlainButton* keepButton() const { return keep_; }
    StudioPlainButton* tagButton() const { return tag_; }
    StudioIconButton* closeButton() const { return close_; }
    StudioPlainButton* previousButton() const { return previous_; }
    StudioPlainButton* nextButton() const { return next_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    void refresh();
    void followSession();
    void rebuildTransport();

    AppState& state_;
    ClipPlaybackSession& playback_;
    KeyMonitors& keys_;
    Uuid motionID_;
    Actions actions_;
    bool canGoPrevious_ = false;
    bool canGoNext_ = false;
    int keyToken_ = 0;

    StudioText* heading_ = nullptr;
    StudioText* caption_ = nullptr;
    StudioPlainButton* tag_ = nullptr;
    StudioIconButton* close_ = nullptr;
    StudioPlainButton* previous_ = nullptr;
    StudioPlainButton* next_ = nullptr;
    QWidget* stage_ = nullptr;
    PlayerLayerView* player_ = nullptr;
    ClipLyricOverlay* overlay_ = nullptr;
    StudioPlainButton* keep_ = nullptr;
    ClipLyricControls* lyricControls_ = nullptr;
    ClipTransportBar* transport_ = nullptr;
    QVBoxLayout* stageColumn_ = nullptr;
    SmallSocialSizeMenu* sizes_ = nullptr;
};

} // namespace quillmark
