#pragma once

// The one PCM → AAC sound track of the movie writers: interleaved 16-bit
// frames in, AAC packets muxed into an output the writer owns. Internal to
// the media layer.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/media/FfmpegHandles.h"

namespace quillmark::media {

struct EncodedAudio;

class AacTrackEncoder {
  public:
    // Opens the encoder and adds its stream to `output` (before its header is
    // written); throws MediaError.
    AacTrackEncoder(AVFormatContext* output, const EncodedAudio& audio);

    int track() const { return track_; }
    int channels() const { return static_cast<int>(pending_.size()); }

    // Frames that follow the previous ones without a gap; the first call's
    // time places the whole track. Throws MediaError.
    void append(std::span<const std::int16_t> interleaved, double presentationSeconds);
    // Encodes what waits and drains the encoder; throws MediaError.
    void finish();

  private:
    void encodePending(bool last);
    AVFormatContext* output_;
    CodecContext encoder_;
    int track_ = -1;
    std::vector<std::vector<float>> pending_; // per channel, waiting for a whole encoder frame
    std::size_t pendingStart_ = 0;            // frames of `pending_` already encoded
    std::int64_t nextTick_ = 0;
    bool placed_ = false;
    Packet packet_ = makePacket();
    Frame frame_ = makeFrame();
};

} // namespace quillmark::media
