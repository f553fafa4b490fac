#pragma once

// Plays the selected project's master on the stage and sets its In–Out
// range: the picture (or the nearest still, or why it cannot play), the
// transport row (play, time, master level, scrub strip with the In and Out
// handles, I, O and All), the range summary, the 4K upscale notice and the
// AV1 caption. It owns one controller and keeps the model's playhead equal
// to the time it shows. Every edit goes to the model; the player keeps only
// its drag and its first jump to a still.

#include <filesystem>
#include <memory>
#include <optional>

#include <QWidget>

#include "platform/foundation/Uuid.h"
#include "ui/kit/ScrubStripGeometry.h"
#include "ui/shell/StageLinks.h"

class QLabel;

namespace quillmark {

class AppState;
class ClipPlayerController;
class NoticeCloseButton;
class PlayerLayerView;
class RoleText;
class ScrubStrip;
class StillThumbnail;
class StudioSlider;
class StudioText;
class PlayerControlButton;
struct QuillmarkProject;

class MasterPlayer : public QWidget {
    Q_OBJECT

  public:
    static constexpr QSize maxResolution{960, 540};

    // Loads `url` at once for the project with the id.
    MasterPlayer(AppState& state, const StageLinks& links, const Uuid& projectID,
                 const std::filesystem::path& url, QWidget* parent = nullptr);
    ~MasterPlayer() override;

    // Loads another readable file of the same master afresh.
    void setURL(const std::filesystem::path& url);
    const std::filesystem::path& url() const { return url_; }
    const Uuid& projectID() const { return projectID_; }

    ClipPlayerController& controller() { return *controller_; }
    // The scrubbed time while scrubbing, else the controller's.
    double displayTime() const;

    // Parts, for the stage's tests and pictures.
    ScrubStrip* strip() const { return strip_; }
    PlayerControlButton* playButton() const { return play_; }
    PlayerControlButton* inButton() const { return in_; }
    PlayerControlButton* outButton() const { return out_; }
    PlayerControlButton* allButton() const { return all_; }
    PlayerControlButton* muteButton() const { return mute_; }
    StudioSlider* levelSlider() const { return level_; }
    QString rangeText() const;
    QString timeText() const;
    QWidget* pictureArea() const { return pictureArea_; }
    PlayerLayerView* pictureView() const { return video_; }
    StillThumbnail* still() const { return still_; }
    QString messageText() const;
    QString fourKText() const;
    QString captionText() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    const QuillmarkProject* project() const;
    double duration() const;
    std::optional<StripRange> range() const;
    void buildPicture();
    QWidget* buildTransport();
    void followController();
    void followProject();
    void followNotices();
    void showTime();
    void showPicture();
    void durationFound(double seconds);
    void stripDragged(MarkHandle grab, double seconds, bool released);
    void setIn();
    void setOut();
    bool handleKey(const class QKeyEvent& key);

    AppState& state_;
    StageLinks links_;
    Uuid projectID_;
    std::filesystem::path url_;
    std::unique_ptr<ClipPlayerController> controller_;
    int keyToken_ = 0;

    bool isScrubbing_ = false;
    double scrub_ = 0;
    bool didSeekToStill_ = false;
    double seenDuration_ = 0;

    QWidget* pictureArea_ = nullptr;
    PlayerLayerView* video_ = nullptr;
    StillThumbnail* still_ = nullptr;
    QWidget* messageCard_ = nullptr;
    StudioText* message_ = nullptr;
    PlayerControlButton* play_ = nullptr;
    RoleText* time_ = nullptr;
    PlayerControlButton* mute_ = nullptr;
    StudioSlider* level_ = nullptr;
    RoleText* noAudio_ = nullptr;
    ScrubStrip* strip_ = nullptr;
    RoleText* length_ = nullptr;
    PlayerControlButton* in_ = nullptr;
    PlayerControlButton* out_ = nullptr;
    PlayerControlButton* all_ = nullptr;
    RoleText* meta_ = nullptr;
    RoleText* range_ = nullptr;
    RoleText* hint_ = nullptr;
    QWidget* fourK_ = nullptr;
    StudioText* fourKText_ = nullptr;
    RoleText* caption_ = nullptr;
};

} // namespace quillmark
