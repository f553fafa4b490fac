#pragma once

// The wrapping row layout of the recipe chips: chips in order, left to right,
// a new row whenever the next chip would pass the wrap width.

#include <vector>

#include <QPointF>
#include <QSizeF>

namespace quillmark {

struct ChipFlow {
    double spacing = 8; // between chips in a row and between rows

    struct Arrangement {
        std::vector<QPointF> origins; // top-left corner of each chip, relative to the layout
        QSizeF size;
    };

    // Places chips of the given ideal sizes within `maxWidth` (0 or less when
    // no width is offered: rows then wrap at 720). A chip wider than the wrap
    // width stands alone on its row. The size is as high as the rows and as
    // wide as the offered width or the widest row, whichever is larger.
    Arrangement arrange(const std::vector<QSizeF>& chips, double maxWidth) const;
};

} // namespace quillmark
