#pragma once

// The pictures a player hands on: never larger than the load asks for.

#include <QImage>
#include <QSize>

namespace quillmark {

// `picture` scaled down, its aspect kept, to fit inside `limit`; unchanged
// when it already fits or the limit is empty.
QImage fittedPicture(const QImage& picture, QSize limit);

} // namespace quillmark
