#pragma once

// The reframing surface of the still inspector: shows exactly the part of
// the still a fixed-aspect crop keeps and lets the user drag it, pull a
// corner or scroll and pinch over it. It stores nothing: a finished drag
// commits at once, a burst of wheel steps once, shortly after its last step.

#include <functional>
#include <optional>

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "ui/sheets/InspectorCropGeometry.h"

namespace quillmark {

class InspectorCropCanvas : public QWidget {
    Q_OBJECT

  public:
    static constexpr int commitDelayMs = 180;
    static constexpr int handleSide = 12;

    using Commit = std::function<void(const FrameCropWindow& window)>;

    InspectorCropCanvas(const QImage& image, double aspect, const FrameCropWindow& crop, Commit onCommit,
                        QWidget* parent = nullptr);

    // A stored window or the still's data changed.
    void setCrop(const FrameCropWindow& crop);
    // The window shown (clamped).
    FrameCropWindow shownWindow() const;
    // Where the picture is drawn inside this widget.
    QRect canvasRect() const;
    double aspect() const { return aspect_; }

    // One wheel or pinch step by its zoom factor: the window zooms and the
    // delayed commit starts over.
    void zoomStep(double factor);
    // The pending delayed commit.
    const QTimer& commitTimer() const { return commit_; }
    // Runs the pending delayed commit now, as its timer would; false when
    // none is pending.
    bool firePendingCommit();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    std::optional<int> cornerAt(const QPoint& point) const;
    void commitNow();

    QPixmap picture_;
    CropGeometry::CropFrame frame_;
    double aspect_;
    FrameCropWindow live_;
    Commit onCommit_;
    QTimer commit_;

    // The gesture under way: a reframing drag or a corner drag.
    std::optional<QPoint> pressAt_;
    std::optional<int> corner_;
    std::optional<FrameCropWindow> startWindow_;
    bool dragging_ = false;
};

} // namespace quillmark
