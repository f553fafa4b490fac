#pragma once

// Shows a media player's picture. The frames come through a video sink and
// are painted by this widget, so the picture can fill the frame, be zoomed
// about its centre and be multiplied by a tint colour.

#include <QColor>
#include <QImage>
#include <QWidget>

class QMediaPlayer;
class QVideoFrame;
class QVideoSink;

namespace quillmark {

class PlayerLayerView : public QWidget {
    Q_OBJECT

  public:
    PlayerLayerView(QMediaPlayer& player, bool fill, bool acceptsClicks, QWidget* parent = nullptr);

    // Fill: the picture covers the frame and what overflows is cropped;
    // otherwise it fits inside.
    void setFill(bool fill);
    void setZoom(double zoom);
    void setTint(const QColor& tint);

    // The newest frame shown, null before the first.
    const QImage& currentFrame() const { return frame_; }

  signals:
    void frameShown();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void takeFrame(const QVideoFrame& frame);

    QVideoSink* sink_;
    QImage frame_;
    bool fill_;
    double zoom_ = 1.0;
    QColor tint_ = Qt::white;
};

// Draws `picture` into `target` filling it (cropping the overflow) or fitting
// inside it, zoomed about the centre and multiplied by `tint`.
void paintPicture(QPainter& painter, const QRectF& target, const QImage& picture, bool fill, double zoom,
                  const QColor& tint);

} // namespace quillmark
