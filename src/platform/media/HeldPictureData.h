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

// A frame sharing `frame`'s planes that holds only the stored pixels of
// `area` of the picture made upright by `turns` (see HeldPicture::region);
// throws MediaError.
Frame storedArea(const AVFrame* frame, QuarterTurns turns, const PictureArea& area);

} // namespace quillmark::media
