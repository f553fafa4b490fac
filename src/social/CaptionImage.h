#pragma once

// The caption of a vertical: the lyric line set in the version's caption
// style and font over the lower part of the frame. A line is drawn once into
// a transparent overlay that every frame showing it shares.

#include <string>

#include <QImage>
#include <QPoint>
#include <QRectF>

#include "model/CaptionFont.h"
#include "model/social/CaptionStyle.h"

namespace quillmark::SocialComposer {

inline constexpr double kBaseCaptionSize = 42;

// The style's text box in top-down frame coordinates for a W × H frame:
// (72, 120, W − 144, 280) measured from the bottom-left corner, poster
// (72, 220, W − 160, 420).
QRectF captionBox(CaptionStyle style, int width, int height);

// The point size the style sets captions at: 42 × its size factor.
double captionPointSize(CaptionStyle style);

// A drawn caption: premultiplied pixels to lay over a frame at `origin`.
struct CaptionOverlay {
    QImage image; // null when there is nothing to draw
    QPoint origin;
};

// The line drawn for a W × H frame (upper-cased for block and poster),
// wrapped to the style's box, set from its top, lines that do not fit
// dropped and the last shown one ending in an ellipsis when text is left.
CaptionOverlay captionOverlay(const std::string& text, CaptionStyle style, CaptionFont font, int width,
                              int height);

// Lays the overlay over `frame` in place.
void composite(QImage& frame, const CaptionOverlay& overlay);

// `frame` (stretched to W × H when it has another size) with the line drawn
// on it; the frame itself when the text is empty.
QImage captionImage(const std::string& text, CaptionStyle style, CaptionFont font, const QImage& frame,
                    int width, int height);

} // namespace quillmark::SocialComposer
