#pragma once

// Face feature prints: our own descriptor of a face, measured on a chip that
// is aligned by the face's 68 landmarks (eyes level, fixed eye distance), so
// that the same person under other light, size and framing lands near by.
// A print is a versioned byte blob; prints of another version never compare.

#include <cstdint>
#include <optional>
#include <vector>

#include <QImage>

namespace quillmark::vision {

// Two prints show the same person when their distance is at most this.
// Calibrated on real face photographs: one person under three different
// lights lies 3.1 to 4.0 apart, while no two of eight different people came
// closer than 6.0, also after halving, turning by 6 degrees or flattening
// the light of either picture.
inline constexpr float samePersonDistance = 5.2f;

// The print of the face that fills a face crop: a face rectangle padded by
// 0.18 of its shorter side on every side. None when the crop is too small or
// the landmark model cannot be loaded.
std::optional<std::vector<std::uint8_t>> featurePrint(const QImage& faceCrop);

// Distance between two prints, 0 for equal prints; none when either blob is
// not a print of this version.
std::optional<float> printDistance(const std::vector<std::uint8_t>& first,
                                   const std::vector<std::uint8_t>& second);

// A print made of given descriptor values (each 0...1), for calibration
// tools and tests.
std::vector<std::uint8_t> printFromValues(const std::vector<float>& values);

} // namespace quillmark::vision
