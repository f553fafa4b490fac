/*
 * Caps a picture at a requested size, scaling it down smoothly with its aspect kept, and never
 * enlarges a picture that already fits.
 */
#include "ui/player/PlayerFrames.h"

namespace quillmark {

QImage fittedPicture(const QImage& picture, QSize limit) {
    if (picture.isNull() || limit.width() < 1 || limit.height() < 1)
        return picture;
    if (picture.width() <= limit.width() && picture.height() <= limit.height())
        return picture;
    return picture.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace quillmark
