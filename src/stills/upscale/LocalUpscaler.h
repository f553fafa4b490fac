#pragma once

// The one way the application enlarges a still: Fast 2× (Lanczos), Studio 2×
// (the spatial scaler, TiledSpatialUpscaler) or Print 2× (the installed
// super-resolution network, RealESRGANUpscaler), followed by a mix with a
// plain Lanczos resize by the chosen strength. Every engine result is checked
// by size before it is used.

#include <stop_token>

#include <QImage>

#include "model/StillUpscale.h"

namespace quillmark::LocalUpscaler {

// The picture doubled by `engine` and mixed by `strength` (0…1). `original`
// gives the picture itself. Throws LocalUpscalerError, the errors of the
// Print 2× path unchanged, and Cancelled when `stop` is requested between
// tiles.
QImage upscale(const QImage& picture, StillUpscale engine, double strength, std::stop_token stop = {});

// The engine step alone, checked by size.
QImage runEngine(const QImage& picture, StillUpscale engine, std::stop_token stop = {});

// Whether `result` is the right size for `source` scaled by `scale`: the
// same size for a scale up to 1.01, else within 4 pixels of the rounded
// expected size on each side with the longer side grown.
bool isAcceptableResult(const QImage& result, const QImage& source, double scale);

// A Lanczos resize by `scale` on both axes; the picture unchanged for a
// scale of 1.01 or less.
QImage lanczos(const QImage& picture, double scale);

// The engine result mixed with a plain resize of the source: the resize at
// a strength up to 0.001 (or not a number), the engine result from 0.999,
// a linear cross-fade between.
QImage applyStrength(const QImage& source, const QImage& upscaled, double strength);

// The cross-fade of the plain resize (base) into the engine result at
// `strength`, with the same thresholds as applyStrength.
QImage blend(const QImage& source, const QImage& upscaled, double strength);

} // namespace quillmark::LocalUpscaler
