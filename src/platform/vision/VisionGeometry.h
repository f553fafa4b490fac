#pragma once

// Positions the vision layer reports: normalised to a picture or to a face
// box (0 to 1 on both axes) with the origin at the bottom left, y pointing up.

namespace quillmark::vision {

struct NormalizedPoint {
    double x = 0;
    double y = 0;
    bool operator==(const NormalizedPoint&) const = default;
};

struct NormalizedRect {
    double x = 0; // left edge
    double y = 0; // bottom edge
    double width = 0;
    double height = 0;
    bool operator==(const NormalizedRect&) const = default;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
};

} // namespace quillmark::vision
