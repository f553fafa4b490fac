#pragma once

// Resampling pictures with OpenCV: area averaging when a picture shrinks,
// Lanczos when it grows.

#include <QImage>

namespace quillmark::image {

// The picture stretched to exactly `width` × `height` (each at least 1) in
// 32-bit form; the picture itself when it already has that size.
QImage resizedImage(const QImage& picture, int width, int height);

// The picture stretched to `width` × `height` with the Lanczos filter in
// both directions.
QImage lanczosResized(const QImage& picture, int width, int height);

} // namespace quillmark::image
