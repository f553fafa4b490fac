#pragma once

// Shows a player's picture: the newest frame its controller publishes, so
// several views (a card and the inspector) can show one player. The picture
// can fill the frame, be zoomed about its centre and be multiplied by a tint
// colour. A view that takes no clicks lets them through to what lies under it.

#include <QColor>
#include <QImage>
#include <QWidget>

namespace quillmark {

class ClipPlayerController;

class PlayerLayerView : public QWidget {
    Q_OBJECT

  public:
    PlayerLayerView(ClipPlayerController& player, bool fill, bool acceptsClicks, QWidget* parent = nullptr);

    // Fill: the picture covers the frame and what overflows is cropped;
    // otherwise it fits inside.
    void setFill(bool fill);
    void setAcceptsClicks(bool acceptsClicks);
    bool fill() const { return fill_; }
    bool acceptsClicks() const;
    void setZoom(double zoom);
    void setTint(const QColor& tint);

    // The newest frame shown, null before the first.
    const QImage& currentFrame() const { return frame_; }

  signals:
    void frameShown();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void takeFrame();

    ClipPlayerController& player_;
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
