#pragma once

// One decoded picture made into an encoder picture: turned upright, scaled to
// cover the output size with the overflow cropped evenly, converted to NV12.
// Internal to the media layer.

#include "platform/media/FfmpegHandles.h"
#include "platform/media/FrameRotation.h"
#include "platform/media/MovieWriter.h"

namespace quillmark::media {

class ClipPictureFit {
  public:
    ClipPictureFit(QuarterTurns turns, int width, int height);

    // Fills a fresh picture of `track` from `frame` (left unchanged); throws MediaError.
    PictureBuffer make(MovieWriter& writer, int track, const AVFrame* frame);

  private:
    QuarterTurns turns_;
    int width_; // upright output size
    int height_;
    Scaler scaler_;
    Frame cropped_ = makeFrame();
    Frame stored_ = makeFrame(); // the scaled picture before it is turned
};

// The centred source rectangle (in stored pixels, even offsets) that covers
// an upright `width` × `height` output; exposed for the tests.
struct CoverCrop {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const CoverCrop&) const = default;
};
CoverCrop coverCrop(int storedWidth, int storedHeight, QuarterTurns turns, int width, int height);

} // namespace quillmark::media
