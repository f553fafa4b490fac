#pragma once

// The rectangle rules of still crops, in picture coordinates (pixels of the
// decoded picture, origin top-left, y downwards). Everything here is plain
// geometry: the faces and the bar-free area of a picture come in as
// arguments, found by the picture analysis.

#include <optional>
#include <vector>

#include <QRect>
#include <QRectF>
#include <QSizeF>

#include "model/CandidateFrame.h"

namespace quillmark::StillPixels {

// The area a crop may use: the bar-free rectangle when it covers at least
// 38 % of the picture and every face touches it (grown by 4 px), else the
// whole picture.
QRectF contentRect(QSizeF picture, const std::optional<QRectF>& barFree, const std::vector<QRectF>& faces);

// What a crop is centred on: the union of the faces larger than 1 px, else
// the fallback.
QRectF focusRect(const std::vector<QRectF>& faces, const QRectF& fallback);

// The largest box of the aspect (width ÷ height) inside the content, centred
// on the focus and clamped into the content. An aspect not above 0.001 or a
// content of 1 px or less gives the content itself.
QRectF cropRect(double aspect, const QRectF& focus, const QRectF& content);

// A manual window counts only when its width and height both exceed 0.002.
bool windowCounts(const FrameCropWindow& window);

// A counting window in picture pixels, cut back to the picture; none when
// there is no window or it does not count.
std::optional<QRectF> windowRect(QSizeF picture, const std::optional<FrameCropWindow>& window);

// The rectangle of a crop mode: a counting window wins over every mode;
// otherwise `source` is the whole picture, `autoCrop` the content rectangle,
// and the boxed modes the box of their ratio around the faces.
QRectF cropRect(QSizeF picture, FrameCropMode mode, const std::optional<FrameCropWindow>& window,
                const std::vector<QRectF>& faces, const std::optional<QRectF>& barFree);

// The pixels a cut takes: the rectangle cut back to the picture, the whole
// picture when that leaves less than 8 px on a side (a cut never yields a
// sliver), made integral outwards.
QRect cutRect(QSizeF picture, const QRectF& rect);

} // namespace quillmark::StillPixels
