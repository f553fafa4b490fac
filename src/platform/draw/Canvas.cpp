/*
 * Builds off-screen pictures and fonts whose units are one pixel, by setting each picture's
 * resolution to 72 dots per inch.
 */
#include "platform/draw/Canvas.h"

#include <cmath>

namespace quillmark::draw {

namespace {
constexpr double metresPerInch = 0.0254;
} // namespace

void useUnitsOfOnePixel(QImage& picture) {
    // 72 / 0.0254 is about 2834.6 dots per metre, which rounds to 2835; both axes get the same
    // value.
    const int dotsPerMetre = static_cast<int>(std::lround(72.0 / metresPerInch));
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
}

QImage makeCanvas(int width, int height, QImage::Format format, Qt::GlobalColor fill) {
    QImage canvas(width, height, format);
    canvas.fill(fill);
    useUnitsOfOnePixel(canvas);
    return canvas;
}

QFont namedFont(const QString& family, double size, bool bold) {
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setKerning(true);
    return font;
}

} // namespace quillmark::draw
