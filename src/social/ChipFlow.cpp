#include "social/ChipFlow.h"

#include <algorithm>

namespace quillmark {

ChipFlow::Arrangement ChipFlow::arrange(const std::vector<QSizeF>& chips, double maxWidth) const {
    const double wrapWidth = maxWidth > 1 ? maxWidth : 720;
    Arrangement arrangement;
    arrangement.origins.reserve(chips.size());
    double x = 0;
    double y = 0;
    double rowHeight = 0;
    // The widest row, rather than the last one, so that a layout offered no
    // width asks for the room its chips really take.
    double widestRow = 0;
    for (const QSizeF& chip : chips) {
        if (x > 0 && x + chip.width() > wrapWidth) {
            widestRow = std::max(widestRow, x - spacing);
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        arrangement.origins.emplace_back(x, y);
        x += chip.width() + spacing;
        rowHeight = std::max(rowHeight, chip.height());
    }
    if (x > 0)
        widestRow = std::max(widestRow, x - spacing);
    arrangement.size = QSizeF(std::max(widestRow, std::max(maxWidth, 0.0)), y + rowHeight);
    return arrangement;
}

} // namespace quillmark
