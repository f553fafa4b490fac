#pragma once

// A drawn caption made ready to lay over the encoder's NV12 pictures, so
// that a captioned frame never goes through 32-bit pixels at the output
// size. The overlay's weights are worked out once per line, per luma sample
// and per 2 × 2 chroma block, in the matrix the encoder's HD pictures are
// filled in (BT.709, limited range); laying it is one multiply-add per
// sample. The result is what drawing the overlay on the frame and then
// converting the frame would give, to within rounding.

#include <cstdint>
#include <vector>

#include "social/CaptionImage.h"

namespace quillmark::media {
class PictureBuffer;
}

namespace quillmark::SocialComposer {

struct EncoderCaption {
    // The covered rectangle of the frame, on even pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Per luma sample: out = (in × keep + add + 127) / 255.
    std::vector<std::uint16_t> lumaKeep;
    std::vector<std::uint16_t> lumaAdd;
    // Per chroma block: out = (in × keep + add + 510) / 1020.
    std::vector<std::uint16_t> chromaKeep;
    std::vector<std::int32_t> blueAdd;
    std::vector<std::int32_t> redAdd;
};

// The overlay (drawn for a `frameWidth` × `frameHeight` frame) prepared for
// pictures of that size; empty when nothing of it lies on the frame.
EncoderCaption encoderCaption(const CaptionOverlay& overlay, int frameWidth, int frameHeight);

// Lays the caption over `picture` in place; the picture has the frame's size.
void layCaption(media::PictureBuffer& picture, const EncoderCaption& caption);

} // namespace quillmark::SocialComposer
