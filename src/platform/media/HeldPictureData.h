#pragma once

// What a held picture keeps: a reference to the decoded planes, the turns
// that make it upright and its grabber's default size. Internal to the
// media layer.

#include "platform/media/FfmpegHandles.h"
#include "platform/media/FrameRotation.h"
#include "platform/media/HeldPicture.h"

namespace quillmark::media {

struct HeldPicture::Data {
    Frame frame;
    double seconds = 0;
    QuarterTurns turns = QuarterTurns::none;
    int maxWidth = 0;
    int maxHeight = 0;
};

} // namespace quillmark::media
