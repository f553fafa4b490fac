/*
 * Clamps a wanted window size to the available screen area, width and height separately.
 */
#include "ui/kit/WindowSizing.h"

#include <algorithm>

namespace quillmark {

QSize cappedWindowSize(QSize wanted, QSize available) {
    if (available.isEmpty())
        return wanted;
    return {std::min(wanted.width(), available.width()), std::min(wanted.height(), available.height())};
}

} // namespace quillmark
