#pragma once

// A CPU upscaler that keeps edges crisp: a separable three-lobe Lanczos
// interpolation gives the base, and a sharpen follows whose strength follows
// the local edge strength of the source (none in flat areas, full on clear
// edges), held to the range of the 2 × 2 source pixels around each output
// pixel so it adds no halos. Output rows are worked on in bands in parallel,
// each band interpolating only the source rows it needs. The result depends
// on the given picture alone.

#include <QImage>

namespace quillmark::image {

// The picture scaled to `width` × `height` (each at least the picture's own
// side and at most twice it for the best result; any larger size works); a
// null picture for a null input or a size below 1.
QImage edgeAdaptiveScaled(const QImage& picture, int width, int height);

} // namespace quillmark::image
