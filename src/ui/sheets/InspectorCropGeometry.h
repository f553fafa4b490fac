#pragma once

// The geometry of the inspector's crop canvas: windows in fractions of the
// still (origin top left, y down) kept at the crop's aspect, inside the
// still and no smaller than a minimum. Pure functions, no widgets.

#include <optional>

#include "model/CandidateFrame.h"

namespace quillmark::CropGeometry {

// The window stays this close to a still whose sides are never below 1 px.
struct CropFrame {
    double imageAspect = 1.0; // still width / height in pixels
    double aspect = 1.0;      // crop width / height

    double widestWidth() const;
    double widestHeight() const;
    double minimumWidth() const;
};

// Still sides below 1 px count as 1.
CropFrame cropFrame(int imageWidth, int imageHeight, double aspect);

// The unit window for one thinner or lower than 0.002.
FrameCropWindow orUnit(const FrameCropWindow& window);

// Keeps the centre where the window fits, else pushes it back inside.
FrameCropWindow clamp(const CropFrame& frame, const FrameCropWindow& window);

// One zoom step about the centre; a factor above 1 zooms in, factors below
// 0.05 count as 0.05. Not pushed inside: the caller clamps.
FrameCropWindow zoom(const CropFrame& frame, const FrameCropWindow& window, double factor);

// Corner 0 top left, 1 top right, 2 bottom left, 3 bottom right: the
// opposite corner stays put; only horizontal motion counts.
FrameCropWindow resize(const CropFrame& frame, const FrameCropWindow& base, int corner, double dragWidth,
                       double canvasWidth);

// Dragging right moves the window left, so the picture follows the pointer.
FrameCropWindow reframe(const CropFrame& frame, const FrameCropWindow& base, double dx, double dy,
                        double canvasWidth, double canvasHeight);

// The zoom factor of one wheel step, none for a delta too small to count.
std::optional<double> wheelFactor(double verticalDelta);

struct CanvasSize {
    double width = 0.0;
    double height = 0.0;
    bool operator==(const CanvasSize&) const = default;
};

// The largest rectangle of the crop's aspect inside the offered space.
CanvasSize canvasSize(double offeredWidth, double offeredHeight, double aspect);

} // namespace quillmark::CropGeometry
