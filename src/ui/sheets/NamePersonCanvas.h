#pragma once

// The naming panel's picture with the faces found on it outlined: a click
// picks a face, a drag draws a box around someone who was not found.

#include <optional>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QWidget>

#include "analysis/frames/LocalMediaTagger.h"
#include "app/tasks/TaskHandle.h"
#include "platform/vision/VisionGeometry.h"

namespace quillmark {

class NamePersonCanvas final : public QWidget {
    Q_OBJECT

  public:
    NamePersonCanvas(QImage picture, std::vector<LocalMediaTagger::DetectedFace> faces,
                     QWidget* parent = nullptr);

    std::optional<int> selectedFace() const { return selectedFace_; }
    const std::optional<vision::NormalizedRect>& drawn() const { return drawn_; }
    const std::optional<vision::NormalizedRect>& liveDrag() const { return liveDrag_; }
    // Where the picture sits in this canvas.
    QRectF pictureRect() const;
    // True once the picture, scaled to the canvas's present size, is painted.
    bool showsPicture() const;

  signals:
    // A face was picked or a box drawn (or a click on no face cleared both).
    void selectionChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool startsOnPicture() const;
    void paintBox(QPainter& painter, const vision::NormalizedRect& box, bool highlighted) const;

    QImage picture_;
    // The picture scaled off the main thread, once for each canvas size.
    QImage scaled_;
    TaskHandle scaling_{this};
    std::vector<LocalMediaTagger::DetectedFace> faces_;
    std::optional<int> selectedFace_;
    std::optional<vision::NormalizedRect> drawn_;
    std::optional<vision::NormalizedRect> liveDrag_;
    std::optional<QPointF> pressedAt_;
};

} // namespace quillmark
