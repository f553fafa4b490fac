/*
 * Scores a picture cheaply by drawing it into a 96-column RGBA grid of at least 8 rows and
 * measuring luma there. It reports mean brightness, a sharpness taken from the mean absolute
 * Laplacian, and an aesthetic derived from the luma standard deviation.
 */
#include "stills/pictures/StillGlance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>

namespace quillmark::WallPreview {

namespace {

constexpr int columns = 96;

double clamped(double value) {
    return std::min(std::max(value, 0.0), 1.0);
}

} // namespace

Glance glance(const QImage& picture) {
    const double width = std::max(picture.width(), 1);
    // Rows follow the picture's aspect, so 1920×1080 gives 54, but there are never fewer than 8.
    const int rows = std::max(8, static_cast<int>(std::lround(columns * picture.height() / width)));
    QImage cells(columns, rows, QImage::Format_RGBA8888_Premultiplied);
    // A null picture returns the all-zero Glance.
    if (cells.isNull() || picture.isNull())
        return {};
    // Transparent areas stay zero after premultiplication and so read as black.
    cells.fill(Qt::transparent);
    {
        QPainter painter(&cells);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, columns, rows), picture);
    }

    std::vector<double> luma(static_cast<std::size_t>(columns * rows));
    double sum = 0;
    for (int y = 0; y < rows; ++y) {
        const uchar* line = cells.constScanLine(y);
        for (int x = 0; x < columns; ++x) {
            const uchar* cell = line + 4 * x;
            // In RGBA8888 byte order, bytes 0–2 are red, green and blue, weighted with Rec. 709
            // luma weights.
            const double value = (0.2126 * cell[0] + 0.7152 * cell[1] + 0.0722 * cell[2]) / 255.0;
            luma[static_cast<std::size_t>(y * columns + x)] = value;
            sum += value;
        }
    }
    const double mean = sum / static_cast<double>(luma.size());
    double variance = 0;
    for (double value : luma)
        variance += (value - mean) * (value - mean);
    variance /= static_cast<double>(luma.size());
    // A standard deviation of 0.24 or more counts as full contrast; 0.12 gives 0.5 and so an
    // aesthetic of 0.425.
    const double contrast = clamped(std::sqrt(variance) / 0.24);

    auto at = [&](int x, int y) { return luma[static_cast<std::size_t>(y * columns + x)]; };
    double laplacian = 0;
    // Border cells are skipped because the 4-neighbour Laplacian needs every neighbour.
    for (int y = 1; y + 1 < rows; ++y)
        for (int x = 1; x + 1 < columns; ++x)
            laplacian += std::abs(at(x, y - 1) + at(x, y + 1) + at(x - 1, y) + at(x + 1, y) - 4 * at(x, y));
    const double interior = std::max(1, (rows - 2) * (columns - 2));
    return Glance{mean, clamped(laplacian / interior / 0.13), clamped(0.85 * contrast)};
}

} // namespace quillmark::WallPreview
