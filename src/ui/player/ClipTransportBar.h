#pragma once

// Play or pause, stop and the clip volume of the shared clip session, for
// one clip. The clip card lays the plain form over its poster (white marks
// on a dark translucent plate); the clip inspector shows the prominent form
// on its card surface. Follows the session; keeps nothing of its own.

#include <functional>

#include <QWidget>

#include "platform/foundation/Uuid.h"

namespace quillmark {

class ClipPlaybackSession;
class ClipVolumeSlider;
class StudioPlainButton;
class StudioSlider;
class TransportSymbol;

class ClipTransportBar : public QWidget {
    Q_OBJECT

  public:
    // `onToggle` plays or pauses: the owner switches the session to this clip.
    ClipTransportBar(ClipPlaybackSession& playback, const Uuid& motionID, std::function<void()> onToggle,
                     bool prominent, QWidget* parent = nullptr);

    StudioPlainButton* playButton() const { return play_; }
    StudioPlainButton* stopButton() const { return stop_; }
    StudioSlider* volumeSlider() const;
    // The symbol names now shown on the play button and the speaker mark.
    QString playSymbol() const;
    QString speakerSymbol() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void refresh();
    QColor symbolColour() const;

    ClipPlaybackSession& playback_;
    Uuid motionID_;
    bool prominent_;
    StudioPlainButton* play_;
    StudioPlainButton* stop_;
    TransportSymbol* speaker_;
    ClipVolumeSlider* volume_;
};

} // namespace quillmark
