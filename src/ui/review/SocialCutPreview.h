#pragma once

// The live picture of a phone preview: the version's live stretch of the
// master (liveStretch) looped by the view's own player, zoomed for the
// framing and tinted for the look.

#include <filesystem>
#include <functional>

#include <QWidget>

#include "model/social/SocialVersion.h"

namespace quillmark {

class ClipPlayerController;
class PlayerLayerView;

class SocialCutPreview : public QWidget {
    Q_OBJECT

  public:
    static constexpr double firstCaptionSeconds = 0.2;

    // Loads at once and, when live, plays; `onTime` hears 0.2 s after each load.
    SocialCutPreview(std::filesystem::path url, const SocialVersion& version, bool isLive,
                     std::function<void(double)> onTime, QWidget* parent = nullptr);
    ~SocialCutPreview() override;

    // A new url loads again; a new version only changes the zoom and tint.
    void setInputs(const std::filesystem::path& url, const SocialVersion& version);
    void setLive(bool live);

    ClipPlayerController& controller() { return *controller_; }
    PlayerLayerView& view() { return *view_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void reload();
    void play();
    void stop();
    void applyLook();

    std::filesystem::path url_;
    SocialVersion version_;
    bool isLive_;
    std::function<void(double)> onTime_;
    ClipPlayerController* controller_;
    PlayerLayerView* view_;
};

} // namespace quillmark
