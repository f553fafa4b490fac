#pragma once

// Off-screen pictures drawn in units of one pixel, so that a font's point
// size is its size in pixels, as on a 72 dpi page.

#include <QFont>
#include <QImage>
#include <QString>

namespace quillmark::draw {

// A canvas of `width` × `height` pixels at 72 dots per inch, filled with `fill`.
QImage makeCanvas(int width, int height, QImage::Format format = QImage::Format_RGB32,
                  Qt::GlobalColor fill = Qt::black);

// Marks a picture as 72 dots per inch, so that text drawn on it is measured in pixels.
void useUnitsOfOnePixel(QImage& picture);

// A font by family name as the font configuration resolves it ("Helvetica"
// becomes the installed metric-compatible face), at `size` drawing units.
QFont namedFont(const QString& family, double size, bool bold = false);

} // namespace quillmark::draw
