#pragma once

// Window sizes that fit the screen: a wanted size is cut to the screen's
// available area (less the window frame) in each direction.

#include <QSize>

namespace quillmark {

// `wanted` cut to `available` side by side; an empty `available` (no screen
// known) leaves `wanted` alone.
QSize cappedWindowSize(QSize wanted, QSize available);

} // namespace quillmark
