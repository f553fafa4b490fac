#pragma once

// Turning decoded pictures upright by the quarter turns of a stream's
// rotation matrix.

#include <cstdint>

#include "platform/media/VideoFrameReader.h"

namespace quillmark::media {

// Clockwise quarter turns that make a stored picture upright.
enum class QuarterTurns { none, one, two, three };

// From the matrix's rotation angle (counter-clockwise degrees, as
// av_display_rotation_get reports it); angles between quarter turns round to
// the nearest one, and a matrix without an angle (NaN) means none.
QuarterTurns quarterTurnsOf(double counterClockwiseDegrees);

inline bool turnsSideways(QuarterTurns turns) {
    return turns == QuarterTurns::one || turns == QuarterTurns::three;
}

// Turns a plane of `width` × `height` elements of `bytes` bytes each (1, 2 or
// 4) clockwise by `turns` into `target`, which holds the turned size.
void turnPlane(const std::uint8_t* source, int sourceStride, int width, int height, int bytes,
               std::uint8_t* target, int targetStride, QuarterTurns turns);

// The picture turned clockwise by `turns` (returned unchanged for none).
BgraPicture rotated(BgraPicture picture, QuarterTurns turns);

} // namespace quillmark::media
