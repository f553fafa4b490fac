#pragma once

// The composer's silent video: H.264 High at 8 Mbit/s and 24 frames a
// second in an MP4, frame i shown at i / 24 s. Frames go straight into the
// encoder's NV12 pictures: from decoded pictures when nothing is drawn on
// them, from BGRA where captions were painted.

#include <filesystem>
#include <memory>

#include <QImage>

namespace quillmark::media {
class HeldPicture;
class MovieWriter;
class PictureBuffer;
} // namespace quillmark::media

namespace quillmark::SocialComposer {

inline constexpr int kFramesPerSecond = 24;
inline constexpr long long kBitRate = 8000000;

class FrameWriter {
  public:
    // Creates the file for `width` × `height` (even) pictures; throws
    // SocialComposerError::cannotWrite when the file or encoder cannot be made.
    FrameWriter(const std::filesystem::path& path, int width, int height);
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Appends the next frame, stretched to the writer's size. Encoder and
    // muxer errors end the write with FFmpeg's text (MediaError).
    void append(const media::HeldPicture& picture);
    void append(const QImage& picture);

    // The same in three steps, so that pictures can be filled on other
    // threads: a blank picture of the writer's size (on one thread, which
    // may be another than the appending one), filled anywhere, then
    // appended in order.
    media::PictureBuffer blankPicture();
    void fill(media::PictureBuffer& target, const media::HeldPicture& picture) const;
    void fill(media::PictureBuffer& target, const QImage& picture) const;
    void appendFilled(media::PictureBuffer picture);

    // Drains the encoder and closes the file; throws MediaError.
    void finish();

    int frameCount() const { return frames_; }

  private:
    std::unique_ptr<media::MovieWriter> writer_;
    int track_ = 0;
    int width_ = 0;
    int height_ = 0;
    int frames_ = 0;
};

} // namespace quillmark::SocialComposer
