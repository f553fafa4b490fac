#pragma once

// The fonts of the studio views at a size in view points (one point is one
// device-independent pixel, as the layouts are measured), with letter
// spacing in points added between characters.

#include <QFont>

namespace quillmark {

QFont studioFont(double points, QFont::Weight weight = QFont::Normal, double kerning = 0);
// The serif of titles and names (DejaVu Serif).
QFont studioSerifFont(double points, QFont::Weight weight = QFont::Normal, double kerning = 0);
// The monospaced face of counts, sizes and the version.
QFont studioMonoFont(double points, QFont::Weight weight = QFont::Normal);

} // namespace quillmark
