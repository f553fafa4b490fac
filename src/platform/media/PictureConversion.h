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
// scaler's vector code stores whole blocks of 8 pixels, so rows are written
// whole blocks apart (its same-size YUV to RGB code otherwise leaves out the
// last pixels of a row that does not fill its last block), with room for an
// overrun past the last one.
void sizeForScaler(BgraPicture& picture);

// Scales `frame` into `picture` (sized by sizeForScaler) and closes its rows
// up to width × 4 bytes apart. Throws MediaError.
void scaleToBgra(SwsContext* scaler, const AVFrame* frame, BgraPicture& picture);

} // namespace quillmark::media
