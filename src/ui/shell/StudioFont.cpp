/*
 * Gives the application font at a whole pixel size of at least 1: 12.5 gives 13 and 0.3 gives 1.
 */
#include "ui/shell/StudioFont.h"

#include <cmath>

#include <QApplication>

namespace quillmark {

QFont studioFont(double points, QFont::Weight weight) {
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    font.setWeight(weight);
    return font;
}

} // namespace quillmark
