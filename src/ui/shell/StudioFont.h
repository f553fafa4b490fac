#pragma once

// The system font of the studio views at a size in view points (one point is
// one device-independent pixel, as the layouts are measured).

#include <QFont>

namespace quillmark {

QFont studioFont(double points, QFont::Weight weight = QFont::Normal);

} // namespace quillmark
