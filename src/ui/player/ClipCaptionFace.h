#pragma once

// A clip's caption font as the lyric burn-in uses it (the clean caption
// style), at a size in the view's points, for the lyric lines of the clip
// card and the clip inspector.

#include <QFont>

#include "model/CaptionFont.h"

namespace quillmark {

QFont clipCaptionFace(CaptionFont font, double points);

} // namespace quillmark
