/*
 * Reads the first audio stream of a file into interleaved float samples, converting rate and
 * channel layout with swresample. State owns the input, the stream decoder, one reused frame and
 * the resampler. next() pulls one decoded frame at a time through the resampler. Once the decoder
 * has nothing left, next() empties the resampler's buffered tail, and only then reports the end.
 */
#include "platform/media/FloatAudioReader.h"

#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"
#include "platform/media/StreamDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillmark::media {

// Everything is built in the constructor. A failure at any step throws, and the members already
// built clean themselves up.
struct FloatAudioReader::State {
    MediaInput input;
    StreamDecoder decoder;
    Frame frame = makeFrame();
    Resampler resampler;
    // The output layout. It is a default layout for the chosen channel count and is released in
    // the destructor.
    AVChannelLayout layout{};
    int rate = 0;
    // Set once the resampler's buffered tail has been taken out, so the flush happens only one
    // time.
    bool flushed = false;

    State(const std::filesystem::path& path, int sampleRate, int channels, std::stop_token stop)
        : input(path, std::move(stop)), decoder(input, input.firstAudioStream()) {
        const AVCodecContext* codec = decoder.codec();
        if (codec->ch_layout.nb_channels <= 0 || codec->sample_rate <= 0)
            throw MediaError("open the sound", AVERROR_INVALIDDATA, "the sound has no channels or rate");
        // Zero or a negative value keeps the source's own values, for example a 44100 Hz stereo
        // source stays 44100 Hz and two channels.
        rate = sampleRate > 0 ? sampleRate : codec->sample_rate;
        av_channel_layout_default(&layout, channels > 0 ? channels : codec->ch_layout.nb_channels);
        AVChannelLayout source{};
        // A layout with unspecified order only has a channel count, so the default layout for that
        // count stands in. Without this, swresample would have no channel positions to mix from.
        if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&source, codec->ch_layout.nb_channels);
        else
            check(av_channel_layout_copy(&source, &codec->ch_layout), "prepare the sound conversion");
        SwrContext* raw = nullptr;
        const int made = swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_FLT, rate, &source,
                                             codec->sample_fmt, codec->sample_rate, 0, nullptr);
        // The source layout is released before the result is checked, so a failed setup does not
        // leak it.
        av_channel_layout_uninit(&source);
        check(made, "prepare the sound conversion");
        // The resampler is owned before swr_init runs, so it is freed even if initialisation
        // throws.
        resampler.reset(raw);
        check(swr_init(resampler.get()), "prepare the sound conversion");
    }
    ~State() { av_channel_layout_uninit(&layout); }

    // Packed float output goes into a single buffer, so one output pointer is enough. A null
    // `data` with count 0 drains the resampler's delay.
    std::vector<float> convert(const std::uint8_t** data, int count) {
        // swr_get_out_samples gives an upper bound for `count` input samples plus what is
        // buffered. For 1024 samples going from 44100 to 48000 Hz, that is at least about 1115.
        const int capacity = check(swr_get_out_samples(resampler.get(), count), "convert the sound");
        std::vector<float> samples(static_cast<std::size_t>(capacity) * layout.nb_channels);
        auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
        const int converted =
            check(swr_convert(resampler.get(), &out, capacity, data, count), "convert the sound");
        // The buffer is trimmed to what swr_convert actually wrote. This can be fewer than the
        // bound, or none.
        samples.resize(static_cast<std::size_t>(converted) * layout.nb_channels);
        return samples;
    }
};

FloatAudioReader::FloatAudioReader(const std::filesystem::path& path, int sampleRate, int channels,
                                   std::stop_token stop)
    : state_(std::make_unique<State>(path, sampleRate, channels, std::move(stop))) {}

FloatAudioReader::~FloatAudioReader() = default;

int FloatAudioReader::sampleRate() const {
    return state_->rate;
}

int FloatAudioReader::channels() const {
    return state_->layout.nb_channels;
}

// The stream duration counts in its own time base, for example 480000 ticks at 1/48000 is 10 s.
// The file duration counts in AV_TIME_BASE units.
double FloatAudioReader::durationSeconds() const {
    const AVFormatContext* context = state_->input.context();
    const AVStream* stream = context->streams[state_->decoder.streamIndex()];
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0)
        return static_cast<double>(context->duration) / AV_TIME_BASE;
    return 0;
}

std::optional<std::vector<float>> FloatAudioReader::next() {
    AVFrame* frame = state_->frame.get();
    // The reused frame is cleared before each receive, so the buffers of the previous chunk are
    // let go.
    av_frame_unref(frame);
    if (state_->decoder.receive(frame))
        return state_->convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (state_->flushed)
        return std::nullopt;
    // The converter holds back a few samples of its filter; hand them out once.
    state_->flushed = true;
    // This path is reached only after the decoder gave no frame. Later calls go straight to the
    // end.
    std::vector<float> rest = state_->convert(nullptr, 0);
    if (rest.empty())
        return std::nullopt;
    return rest;
}

// Any failure to open, of any kind, counts as no sound.
bool hasAudioStream(const std::filesystem::path& path) {
    try {
        MediaInput input(path);
        return input.firstAudioStream() >= 0;
    } catch (...) {
        return false;
    }
}

} // namespace quillmark::media
