/*
 * Computes crop windows as fractions of the still. CropFrame fixes the still's and the crop's
 * aspects, from which the widest and smallest allowed windows follow, and clamp, zoom, resize and
 * reframe all respect those limits. Height is never chosen freely: it is derived from width so the
 * window keeps the crop's pixel aspect. canvasSize fits the drawing area to the same aspect.
 */
#include "ui/sheets/InspectorCropGeometry.h"

#include <algorithm>
#include <cmath>

namespace quillmark::CropGeometry {

double CropFrame::widestWidth() const {
    // When the still is wider than the crop, the window spans the full height. For example, a 16:9
    // still (1.78) with a square crop gives width 0.5625 and height 1.
    return imageAspect > aspect ? aspect / imageAspect : 1.0;
}

double CropFrame::widestHeight() const {
    return imageAspect > aspect ? 1.0 : imageAspect / aspect;
}

double CropFrame::minimumWidth() const {
    // The minimum is 12% of the widest width, but never below 0.06 of the still's width.
    return std::max(0.12 * widestWidth(), 0.06);
}

CropFrame cropFrame(int imageWidth, int imageHeight, double aspect) {
    return {static_cast<double>(std::max(imageWidth, 1)) / static_cast<double>(std::max(imageHeight, 1)),
            aspect};
}

FrameCropWindow orUnit(const FrameCropWindow& window) {
    if (window.width < 0.002 || window.height < 0.002)
        return {0.0, 0.0, 1.0, 1.0};
    return window;
}

namespace {

// The widest width wins where the minimum is larger.
double limitedWidth(const CropFrame& frame, double width) {
    return std::min(frame.widestWidth(), std::max(width, frame.minimumWidth()));
}

double heightFor(const CropFrame& frame, double width) {
    // A width fraction becomes a height fraction through the two aspects. For example, with a 16:9
    // still and a square crop, width 0.5625 gives height 1.
    return width * frame.imageAspect / frame.aspect;
}

} // namespace

FrameCropWindow clamp(const CropFrame& frame, const FrameCropWindow& window) {
    const double width = limitedWidth(frame, window.width);
    const double height = heightFor(frame, width);
    // The centre is kept and then pushed inside. Since width never exceeds widestWidth, which is
    // at most 1, 1 - width is never negative.
    const double midX = window.x + window.width / 2.0;
    const double midY = window.y + window.height / 2.0;
    return {std::min(1.0 - width, std::max(0.0, midX - width / 2.0)),
            std::min(1.0 - height, std::max(0.0, midY - height / 2.0)), width, height};
}

FrameCropWindow zoom(const CropFrame& frame, const FrameCropWindow& window, double factor) {
    // Dividing the width by the factor narrows it: 1.08 cuts the width by about 7.4%. The 0.05
    // floor keeps the division away from zero and negative factors.
    const double width = limitedWidth(frame, window.width / std::max(factor, 0.05));
    const double height = heightFor(frame, width);
    const double midX = window.x + window.width / 2.0;
    const double midY = window.y + window.height / 2.0;
    return {midX - width / 2.0, midY - height / 2.0, width, height};
}

FrameCropWindow resize(const CropFrame& frame, const FrameCropWindow& base, int corner, double dragWidth,
                       double canvasWidth) {
    // The drag is converted to a share of the window's width, because the canvas shows only the
    // window. For example, 100 px on a 400-px canvas with width 0.5 gives 0.125.
    const double delta = dragWidth / std::max(canvasWidth, 1.0) * base.width;
    const bool rightSide = corner == 1 || corner == 3;
    const double width = limitedWidth(frame, rightSide ? base.width + delta : base.width - delta);
    const double height = heightFor(frame, width);
    const double maxX = base.x + base.width;
    const double maxY = base.y + base.height;
    const bool top = corner == 0 || corner == 1;
    // The opposite corner is anchored: left-side corners keep the right edge, and top corners keep
    // the bottom edge.
    const double x = rightSide ? base.x : maxX - width;
    const double y = top ? maxY - height : base.y;
    return clamp(frame, {x, y, width, height});
}

FrameCropWindow reframe(const CropFrame& frame, const FrameCropWindow& base, double dx, double dy,
                        double canvasWidth, double canvasHeight) {
    // Canvas pixels map to fractions of the window's size, and they are subtracted so the picture
    // follows the pointer.
    return clamp(frame, {base.x - base.width * dx / std::max(canvasWidth, 1.0),
                         base.y - base.height * dy / std::max(canvasHeight, 1.0), base.width, base.height});
}

std::optional<double> wheelFactor(double verticalDelta) {
    if (std::abs(verticalDelta) <= 0.1)
        return std::nullopt;
    return verticalDelta > 0 ? 1.08 : 0.92;
}

CanvasSize canvasSize(double offeredWidth, double offeredHeight, double aspect) {
    if (offeredWidth <= 1.0 || offeredHeight <= 1.0 || aspect <= 0.001)
        return {offeredWidth, offeredHeight};
    // Comparing aspects decides which offered side limits the fit.
    if (aspect < offeredWidth / offeredHeight)
        return {aspect * offeredHeight, offeredHeight};
    return {offeredWidth, offeredWidth / aspect};
}

} // namespace quillmark::CropGeometry
