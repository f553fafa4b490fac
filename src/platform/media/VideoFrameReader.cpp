/*
 * Wraps a MediaInput and a StreamDecoder on the file's first video stream. Each call to next takes
 * one decoded frame, converts it at its own size to BGRA through a cached scaler, and stamps it
 * with its time in seconds.
 */
#include "platform/media/VideoFrameReader.h"

#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"
#include "platform/media/PictureConversion.h"
#include "platform/media/StreamDecoder.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace quillmark::media {

// Member order matters: input is built before decoder, which keeps a reference to it and reads its
// streams while it is constructed.
struct VideoFrameReader::State {
    MediaInput input;
    StreamDecoder decoder;
    Frame frame = makeFrame();
    Scaler scaler;

    State(const std::filesystem::path& path, std::stop_token stop)
        : input(path, std::move(stop)), decoder(input, input.firstVideoStream()) {}
};

VideoFrameReader::VideoFrameReader(const std::filesystem::path& path, std::stop_token stop)
    : state_(std::make_unique<State>(path, std::move(stop))) {}

VideoFrameReader::~VideoFrameReader() = default;

int VideoFrameReader::width() const {
    return state_->decoder.codec()->width;
}

int VideoFrameReader::height() const {
    return state_->decoder.codec()->height;
}

std::optional<BgraPicture> VideoFrameReader::next() {
    AVFrame* frame = state_->frame.get();
    // Drops the buffers of the previous picture before the decoder refills the frame.
    av_frame_unref(frame);
    if (!state_->decoder.receive(frame))
        return std::nullopt;
    if (frame->width <= 0 || frame->height <= 0)
        throw MediaError("decode a picture", AVERROR_INVALIDDATA, "the picture has no size");
    // Follows size or format changes inside the stream.
    state_->scaler.reset(sws_getCachedContext(
        state_->scaler.release(), frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    // sws_getCachedContext takes back the released context and reuses it when size and format are
    // unchanged; it returns null when the conversion is not supported.
    if (!state_->scaler)
        throw MediaError("convert a picture", AVERROR(ENOSYS), "this pixel format cannot be converted");
    BgraPicture picture;
    picture.width = frame->width;
    picture.height = frame->height;
    // The best-effort timestamp is used because a frame may carry no presentation time of its own.
    const std::int64_t timestamp = frame->best_effort_timestamp;
    picture.seconds = state_->input.seconds(state_->decoder.streamIndex(), timestamp);
    sizeForScaler(picture);
    scaleToBgra(state_->scaler.get(), frame, picture);
    return picture;
}

} // namespace quillmark::media
