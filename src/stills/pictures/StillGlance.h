#pragma once

// A quick look at a picture on a 96-cell-wide copy (the same cost for any
// size): brightness, sharpness and a contrast-based aesthetic, used to score
// again stills that analysis judged black.

#include <QImage>

namespace quillmark::WallPreview {

struct Glance {
    double lumaMean = 0;  // 0…1
    double sharpness = 0; // 0…1
    double aesthetic = 0; // 0…1
    bool operator==(const Glance&) const = default;
};

Glance glance(const QImage& picture);

} // namespace quillmark::WallPreview
