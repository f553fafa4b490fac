#pragma once

// The ranges and readouts of the proof and upscale controls.

namespace quillmark {

inline constexpr double watermarkOpacityMinimum = 0.08;
inline constexpr double watermarkOpacityMaximum = 0.7;

// The watermark strength as a whole percentage: clamped to 0.08…0.7, times
// 100, rounded half away from zero (the default 0.34 reads 34).
int watermarkPercent(double opacity);
// The upscale strength as a whole percentage: clamped to 0…1, times 100,
// rounded half away from zero (0.125 reads 13, a negative value 0).
int upscalePercent(double intensity);

} // namespace quillmark
