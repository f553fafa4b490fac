#pragma once

// Decoded video pictures as QImage, without copying their pixels.

#include <QImage>

#include "platform/media/VideoFrameReader.h"

namespace quillmark::image {

// A 32-bit opaque image that takes over the picture's pixel buffer.
QImage imageFromBgra(media::BgraPicture&& picture);

} // namespace quillmark::image
