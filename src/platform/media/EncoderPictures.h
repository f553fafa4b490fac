#pragma once

// Filling the H.264 encoder's NV12 pictures: from 32-bit BGRA pixels (what
// the drawing code paints), and, through HeldPicture::fillEncoderPicture,
// from decoded pictures without a detour through BGRA.

#include <cstdint>

#include "platform/media/MovieWriter.h"

namespace quillmark::media {

// `bgra` (`sourceWidth` × `sourceHeight`, rows `stride` bytes apart, top to
// bottom) stretched to `width` × `height` into `target`, in the BT.709 matrix
// for HD sizes and BT.601 below. Throws MediaError.
void fillEncoderPicture(PictureBuffer& target, int width, int height, const std::uint8_t* bgra, int stride,
                        int sourceWidth, int sourceHeight);

} // namespace quillmark::media
