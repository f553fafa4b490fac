/*
 * Reports whether all three poppler-utils readers can be run, for the skip macro.
 */
#include "support/DocumentTools.h"

namespace quillmark::test {

bool popplerToolsAvailable() {
    return toolAvailable("pdfinfo") && toolAvailable("pdftotext") && toolAvailable("pdftoppm");
}

} // namespace quillmark::test
