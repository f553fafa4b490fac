#pragma once

// Colour and tone words of a picture from plain pixel statistics: a small
// raster of unpremultiplied colour samples gives the brightness, warmth and
// contrast of the picture and the names of its dominant colours.

#include <string>
#include <vector>

#include <QImage>

#include "model/ColorTags.h"

namespace quillmark::ColorTags {

// One pixel, components 0...1, not premultiplied.
struct ColorSample {
    double red = 0;
    double green = 0;
    double blue = 0;
    bool operator==(const ColorSample&) const = default;
};

struct ToneMetrics {
    double brightness = 0.5;
    double warmth = 0.5;
    double contrast = 0;
    bool operator==(const ToneMetrics&) const = default;
};

// The pixels of the picture drawn into a raster whose longer side is at most
// `maxDimension` (never enlarged), in raster order; pixels at most 15 %
// opaque are left out. Empty for a null picture.
std::vector<ColorSample> sampleColors(const QImage& picture, int maxDimension);

// Brightness (mean Rec. 709 luma), warmth and contrast of a 40-pixel raster;
// 0.5, 0.5, 0 without samples.
ToneMetrics toneMetrics(const QImage& picture);

// Up to `limit` names of the named-colour table, most frequent first; after
// the first, a name must cover at least 12 % of the samples.
std::vector<std::string> colorNames(const QImage& picture, int limit);

// The three lists in order, each word trimmed and lower-cased, kept once and
// only when it has at least 2 characters.
std::vector<std::string> merge(const std::vector<std::string>& first, const std::vector<std::string>& second,
                               const std::vector<std::string>& third);

} // namespace quillmark::ColorTags
