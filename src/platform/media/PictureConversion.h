#pragma once

// Conversion of one decoded picture to upright BGRA at most a given size,
// shared by the frame grabber and the pictures it hands out for later.
// Internal to the media layer.

#include "platform/media/FfmpegHandles.h"
#include "platform/media/FrameRotation.h"
#include "platform/media/VideoFrameReader.h"

namespace quillmark::media {

// `frame` upright (rotated by `turns`) and fitted inside `maxWidth` ×
// `maxHeight` (no limit when a side is 2 or less), in the colour matrix and
// range the picture says it uses. `scaler` is reused between calls of one
// thread. Throws MediaError.
BgraPicture convertPicture(const AVFrame* frame, double seconds, QuarterTurns turns, Scaler& scaler,
                           int maxWidth, int maxHeight);

// Sizes `picture`'s pixels for a BGRA scale of its width and height. The
// scaler's vector code stores whole blocks of pixels, so a row whose width is
// not a multiple of the block runs past the last pixel: the buffer keeps room
// for that overrun.
void sizeForScaler(BgraPicture& picture);

} // namespace quillmark::media
