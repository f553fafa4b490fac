#pragma once

// A still's original and its creative upscale on top of each other, split by
// a divider the user drags or clicks; a double-click looks closer at a point
// and another (or "Fit") shows the whole still again. It only displays.

#include <optional>

#include <QImage>
#include <QWidget>

#include "ui/sheets/CompareGeometry.h"

namespace quillmark {

class StudioPlainButton;
class StudioText;

class RescueComparePane : public QWidget {
    Q_OBJECT

  public:
    RescueComparePane(std::optional<QImage> original, std::optional<QImage> rescue,
                      QWidget* parent = nullptr);

    double split() const { return split_; }
    const CompareGeometry::Zoom& zoom() const { return zoom_; }
    QWidget* pictureArea() const { return area_; }
    StudioPlainButton* fitButton() const { return fit_; }
    StudioText* originalCaption() const { return originalCaption_; }
    StudioText* rescueCaption() const { return rescueCaption_; }

    // The pointer surface's two actions.
    void setSplit(double split);
    void toggleZoom(double x, double y);

  private:
    void refresh();

    std::optional<QImage> original_;
    std::optional<QImage> rescue_;
    double split_ = 0.5;
    CompareGeometry::Zoom zoom_;
    QWidget* area_ = nullptr;
    StudioPlainButton* fit_ = nullptr;
    StudioText* originalCaption_ = nullptr;
    StudioText* rescueCaption_ = nullptr;
};

} // namespace quillmark
