#pragma once

// The lyric line burned into a motion clip: white, outlined in black, centred
// across the lower part of the picture, in one size that follows the frame.

#include <string>

#include <QImage>
#include <QRectF>

#include "model/CaptionFont.h"

namespace quillmark::SocialComposer {

// max(0.055 × the shorter side, 26) points.
double lyricCaptionPointSize(int width, int height);

// The caption's box in top-down picture coordinates: 7 % in from each side,
// its bottom 8 % above the lower edge, 26 % of the height tall.
QRectF lyricCaptionBox(int width, int height);

// `frame` with `text` drawn over it in `font` (set as the clean style asks,
// never upper-cased): the lines wrap to the box, are set from its top, lines
// that do not fit are dropped and the last one shown ends in an ellipsis
// when text was left over. An empty text returns the frame as it is.
QImage lyricCaptionImage(const QImage& frame, const std::string& text, CaptionFont font);

} // namespace quillmark::SocialComposer
