#pragma once

// The 9:16 framing of one landscape picture for a vertical: the subject-aware
// story crop, its close-up and the plain centre crop.

#include <QImage>
#include <QRect>

#include "model/social/SocialFraming.h"

namespace quillmark::SocialComposer {

inline constexpr double kCloseUpZoom = 1.28;
inline constexpr double kCenterAspect = 0.5625;

// The middle 1 / factor of the picture in both directions, made integral;
// the picture itself when no cut can be made.
QImage zoomCrop(const QImage& picture, double factor);

// The largest centred box of `aspect` (width ÷ height), made integral; the
// picture itself when no cut can be made.
QImage centerCrop(const QImage& picture, double aspect);

// The rectangle of the story crop: faces and bars are looked for on
// `preview` (a small copy of the whole picture) and mapped back to a picture
// of `width` × `height`, so a full-size frame is never searched.
QRect storyRect(const QImage& preview, int width, int height);

// The rectangles behind those crops: the middle 1 / factor of `area`, and
// the largest centred box of `aspect` inside a picture of `size`; made
// integral, and the whole of `area` or the picture when no cut can be made.
QRect zoomRect(const QRect& area, double factor);
QRect centerRect(const QSize& size, double aspect);

// The part of a picture of `size` that the version's framing shows, given
// its story crop `story` (wide frames like story; close-up zooms into the
// story crop; centre ignores it).
QRect framingRect(const QSize& size, const QRect& story, SocialFraming framing);

// `picture` framed as the version asks.
QImage framed(const QImage& picture, const QImage& preview, SocialFraming framing);

} // namespace quillmark::SocialComposer
