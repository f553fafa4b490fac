#pragma once

// A CPU upscaler that follows edges: each output pixel is interpolated from
// the 4 × 4 source pixels around it with a kernel stretched along the local
// edge (found from the smoothed gradients of the luma), so edges stay clean
// instead of stair-stepping; a light sharpen follows, stronger on edges than
// in flat areas and held to the range of the nearby source pixels, so it
// adds no halos. The result depends on the given picture alone.

#include <QImage>

namespace quillmark::image {

// The picture scaled to `width` × `height` (each at least the picture's own
// side and at most twice it for the best result; any larger size works); a
// null picture for a null input or a size below 1.
QImage edgeAdaptiveScaled(const QImage& picture, int width, int height);

} // namespace quillmark::image
