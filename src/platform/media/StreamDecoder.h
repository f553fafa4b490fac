#pragma once

// The packet loop shared by the readers: feeds the packets of one stream to
// its decoder and hands out decoded frames until the stream ends.

#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaInput.h"

namespace quillmark::media {

class StreamDecoder {
  public:
    // Opens the decoder of `streamIndex`, using every core for pictures.
    StreamDecoder(MediaInput& input, int streamIndex);

    AVCodecContext* codec() const { return codec_.get(); }
    int streamIndex() const { return stream_; }

    // Fills `frame` with the next decoded frame; false at the end. Throws
    // MediaError on a decode error, Cancelled when the input's stop was requested.
    bool receive(AVFrame* frame);

  private:
    MediaInput& input_;
    int stream_;
    CodecContext codec_;
    Packet packet_;
    bool drained_ = false;
};

} // namespace quillmark::media
