#pragma once

// Cutting stills to their crop mode. These read the picture itself (face
// detection and the dark-line scan for black bars), so they are defined with
// the picture analysis; the rectangle rules they follow are in
// stills/CropGeometry.h.

#include <optional>
#include <vector>

#include <QImage>
#include <QRectF>

#include "model/CandidateFrame.h"

namespace quillmark::StillPixels {

// Whole-face boxes and tighter boxes around eyes, nose, mouth and median
// line, in picture coordinates; boxes of 2 px or less are left out.
std::vector<QRectF> faceRegions(const QImage& picture);

// The picture without its letterbox or pillarbox bars; none without bars.
std::optional<QRectF> barFreeRect(const QImage& picture);

// The rectangle of a mode in picture coordinates (faces and bars found as
// needed, then the rule of StillPixels::cropRect in CropGeometry.h).
QRectF cropRect(const QImage& picture, FrameCropMode mode, const std::optional<FrameCropWindow>& window);

// The picture cut to cutRect(cropRect(...)); the picture unchanged when the
// cut cannot be made.
QImage crop(const QImage& picture, FrameCropMode mode, const std::optional<FrameCropWindow>& window);

} // namespace quillmark::StillPixels
