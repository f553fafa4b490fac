/*
 * Decodes a file's first audio stream and converts each frame to interleaved signed 16-bit samples
 * at the stream's own rate and channel count. State holds the opened input, the decoder, one
 * reused frame and a resampler built once in its constructor. next() pulls one decoded frame,
 * converts it and returns it with its presentation time in seconds.
 */
#include "platform/media/AudioPcmReader.h"

#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"
#include "platform/media/StreamDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillmark::media {

struct AudioPcmReader::State {
    MediaInput input;
    StreamDecoder decoder;
    Frame frame = makeFrame();
    Resampler resampler;
    AVChannelLayout layout{};

    // Throws before building the resampler when the codec reports no channels or no rate, since
    // neither a layout nor a conversion could be made.
    State(const std::filesystem::path& path, std::stop_token stop)
        : input(path, std::move(stop)), decoder(input, input.firstAudioStream()) {
        const AVCodecContext* codec = decoder.codec();
        if (codec->ch_layout.nb_channels <= 0 || codec->sample_rate <= 0)
            throw MediaError("open the sound", AVERROR_INVALIDDATA, "the sound has no channels or rate");
        // The output layout is the default one for the same channel count, so only channel order
        // may change, never the number of channels.
        av_channel_layout_default(&layout, codec->ch_layout.nb_channels);
        SwrContext* raw = nullptr;
        check(swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_S16, codec->sample_rate,
                                  const_cast<AVChannelLayout*>(&codec->ch_layout), codec->sample_fmt,
                                  codec->sample_rate, 0, nullptr),
              "prepare the sound conversion");
        resampler.reset(raw);
        check(swr_init(resampler.get()), "prepare the sound conversion");
    }
    // The layout is owned here and must be uninitialised; the resampler handle releases itself.
    ~State() { av_channel_layout_uninit(&layout); }
};

AudioPcmReader::AudioPcmReader(const std::filesystem::path& path, std::stop_token stop)
    : state_(std::make_unique<State>(path, std::move(stop))) {}

AudioPcmReader::~AudioPcmReader() = default;

int AudioPcmReader::sampleRate() const {
    return state_->decoder.codec()->sample_rate;
}

int AudioPcmReader::channels() const {
    return state_->layout.nb_channels;
}

std::optional<PcmChunk> AudioPcmReader::next() {
    AVFrame* frame = state_->frame.get();
    // Drops the previous frame's buffers before the decoder fills the frame again.
    av_frame_unref(frame);
    if (!state_->decoder.receive(frame))
        return std::nullopt;
    PcmChunk chunk;
    chunk.seconds = state_->input.seconds(state_->decoder.streamIndex(), frame->best_effort_timestamp);
    // Upper bound on output samples per channel for this input, counting what the resampler still
    // holds; a negative result throws.
    const int capacity = swr_get_out_samples(state_->resampler.get(), frame->nb_samples);
    check(capacity, "convert the sound");
    chunk.samples.resize(static_cast<std::size_t>(capacity) * channels());
    auto* out = reinterpret_cast<std::uint8_t*>(chunk.samples.data());
    const int converted =
        check(swr_convert(state_->resampler.get(), &out, capacity,
                          const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples),
              "convert the sound");
    // Shrinks the buffer to the count actually converted, which can be below the bound.
    chunk.samples.resize(static_cast<std::size_t>(converted) * channels());
    return chunk;
}

} // namespace quillmark::media
