/*
 * Writes the composer's frames through a MovieWriter with one H.264 track. The constructor opens
 * and starts the writer, and each append takes a blank picture, fills it from a decoded picture or
 * a QImage and appends it with the next timestamp. finish closes the file. frames_ counts appended
 * frames and sets each timestamp, so appendFilled must be called in display order.
 */
#include "social/ComposerFrameWriter.h"

#include <exception>

#include "platform/media/EncoderPictures.h"
#include "platform/media/HeldPicture.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieWriter.h"
#include "social/SocialComposerError.h"

namespace quillmark::SocialComposer {

namespace {

std::int64_t presentationMicroseconds(int frame) {
    // Multiplying before dividing keeps times exact to the microsecond: frame 5 is 5 000 000 / 24
    // = 208 333 µs, truncated.
    return static_cast<std::int64_t>(frame) * 1000000 / kFramesPerSecond;
}

} // namespace

FrameWriter::FrameWriter(const std::filesystem::path& path, int width, int height)
    : width_(width), height_(height) {
    try {
        writer_ = std::make_unique<media::MovieWriter>(path, media::MovieFileType::mp4);
        media::H264Settings settings;
        settings.width = width;
        settings.height = height;
        settings.bitRate = kBitRate;
        settings.expectedFrameRate = kFramesPerSecond;
        // One key frame every 24 frames, one per second of video.
        settings.keyFrameInterval = kFramesPerSecond;
        track_ = writer_->addH264(settings);
        writer_->start();
    } catch (const media::MediaError&) {
        // The partly built writer is released before the nested error is thrown.
        writer_.reset();
        std::throw_with_nested(SocialComposerError::cannotWrite());
    }
}

FrameWriter::~FrameWriter() = default;

media::PictureBuffer FrameWriter::blankPicture() {
    return writer_->makePicture(track_);
}

void FrameWriter::fill(media::PictureBuffer& target, const media::HeldPicture& picture) const {
    picture.fillEncoderPicture(target, width_, height_);
}

void FrameWriter::fill(media::PictureBuffer& target, const QImage& picture) const {
    // RGB32 and ARGB32 are passed on as they are; any other format is converted, so the bytes
    // handed on are always 32-bit pixels with bytesPerLine as their stride.
    const QImage bgra = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                            ? picture
                            : picture.convertToFormat(QImage::Format_RGB32);
    media::fillEncoderPicture(target, width_, height_, bgra.constBits(),
                              static_cast<int>(bgra.bytesPerLine()), bgra.width(), bgra.height());
}

void FrameWriter::appendFilled(media::PictureBuffer picture) {
    // The post-increment gives the first frame time 0 and moves the count on for the next one.
    writer_->appendPicture(track_, std::move(picture), presentationMicroseconds(frames_++));
}

void FrameWriter::append(const media::HeldPicture& picture) {
    media::PictureBuffer target = blankPicture();
    fill(target, picture);
    appendFilled(std::move(target));
}

void FrameWriter::append(const QImage& picture) {
    media::PictureBuffer target = blankPicture();
    fill(target, picture);
    appendFilled(std::move(target));
}

void FrameWriter::finish() {
    writer_->finish();
}

} // namespace quillmark::SocialComposer
