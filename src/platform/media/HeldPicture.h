#pragma once

// A decoded picture kept for conversion later, on any thread: the frame
// grabber hands these out so that decoding stays in order on one thread
// while the pictures are scaled, scored and written elsewhere. A held
// picture shares the decoder's planes; it costs no copy until converted.

#include <memory>

#include "platform/media/VideoFrameReader.h"

namespace quillmark::media {

class PictureBuffer;

// A rectangle of an upright picture, in its pixels.
struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureArea&) const = default;
};

class HeldPicture {
  public:
    // The master time the picture shows.
    double seconds() const;

    // Size of the whole picture, upright.
    int width() const;
    int height() const;

    // The picture upright, at most the size its grabber hands out by default.
    BgraPicture picture() const;
    // The same inside another box (0, 0: full size). May be called on any
    // thread, at the same time as other calls. Throws MediaError.
    BgraPicture picture(int maxWidth, int maxHeight) const;
    // The picture upright and stretched to exactly the encoder picture's
    // `width` × `height`, straight from the decoded planes when it needs no
    // turn. Thread rules as above; throws MediaError.
    void fillEncoderPicture(PictureBuffer& target, int width, int height) const;

    // Only `area` of the upright picture, at full size: clipped to the
    // picture, its stored left and top edges made even so that subsampled
    // chroma stays on its own samples (the size is kept where it fits).
    // Only the area's pixels are converted. Thread rules as above; throws
    // MediaError, also for an area outside the picture.
    BgraPicture region(const PictureArea& area) const;
    // The area stretched to exactly the encoder picture's size.
    void fillEncoderPicture(PictureBuffer& target, int width, int height, const PictureArea& area) const;

  private:
    friend class FrameGrabber;
    struct Data;
    explicit HeldPicture(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> data_;
};

} // namespace quillmark::media
