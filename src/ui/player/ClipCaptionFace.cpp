/*
 * Looks up a caption font in the clean caption style, then sets its pixel size to its rounded
 * point size (at least 1), so the requested points are drawn as that many pixels.
 */
#include "ui/player/ClipCaptionFace.h"

#include <algorithm>
#include <cmath>

#include "model/social/CaptionStyleFont.h"
#include "platform/draw/CaptionFontLookup.h"

namespace quillmark {

QFont clipCaptionFace(CaptionFont font, double points) {
    QFont face = lookUpFont(fontRequest(font, points, typeSetting(CaptionStyle::clean)));
    face.setPixelSize(std::max(1, static_cast<int>(std::lround(face.pointSizeF()))));
    return face;
}

} // namespace quillmark
