/*
 * Gives each print layout its display title, from the raw-value table, and the fixed key used in
 * file names.
 */
#include "model/PrintLayout.h"

namespace quillmark {

std::string_view title(PrintLayout layout) {
    return rawValue(layout);
}

std::string_view fileKey(PrintLayout layout) {
    switch (layout) {
    case PrintLayout::square:
        return "square";
    case PrintLayout::story:
        return "story";
    case PrintLayout::onesheet:
        return "onesheet";
    }
    return {};
}

} // namespace quillmark
