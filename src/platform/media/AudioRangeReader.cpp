/*
 * Decodes the first audio stream, mixes it down to at most two channels, resamples it to planar
 * float at a chosen rate and hands out only the samples inside [from, to). The constructor opens
 * the input, seeks near the start and opens the decoder. The resampler is built lazily on the
 * first next(), so setOutputRate can still change the rate until then. Each next() decodes one
 * frame, converts it into the shared planes and trims it with keep(), advancing `position`. After
 * the source ends, the resampler is flushed once and the end is reported.
 */
#include "platform/media/AudioRangeReader.h"

#include <algorithm>
#include <cmath>

#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"
#include "platform/media/StreamDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillmark::media {

struct AudioRangeReader::State {
    MediaInput input;
    int stream = -1;
    // Optional so the decoder is opened only after the constructor's seek.
    std::optional<StreamDecoder> decoder;
    double from = 0;
    // INFINITY means the range runs to the end of the sound.
    double to = INFINITY;
    int channels = 2;
    // Output rate: the source's own until setOutputRate changes it.
    int rate = 0;
    AVChannelLayout layout{};
    Resampler resampler;
    Frame frame = makeFrame();
    // One buffer per output channel, reused by every convert().
    std::vector<std::vector<float>> planes;
    // Unset until the first decoded frame.
    std::optional<double> position; // seconds of the next converted sample
    // sourceEnded: the decoder has no more frames. done: next() returns nothing more.
    bool sourceEnded = false;
    bool done = false;

    State(const std::filesystem::path& source, std::stop_token stop) : input(source, std::move(stop)) {}
    ~State() { av_channel_layout_uninit(&layout); }

    void openResampler() {
        const AVCodecContext* codec = decoder->codec();
        // The old layout is uninitialised before the default is set, so reopening doesn't keep a
        // stale layout.
        av_channel_layout_uninit(&layout);
        av_channel_layout_default(&layout, channels);
        SwrContext* raw = nullptr;
        // Input layout, format and rate come from the decoder. The output is the default layout
        // for `channels`, planar float, at `rate`, so sources with more than two channels are
        // mixed down here.
        check(swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_FLTP, rate,
                                  const_cast<AVChannelLayout*>(&codec->ch_layout), codec->sample_fmt,
                                  codec->sample_rate, 0, nullptr),
              "prepare the sound conversion");
        resampler.reset(raw);
        check(swr_init(resampler.get()), "prepare the sound conversion");
    }

    // Converts `frame` (null: flushes the resampler) into `planes`; the count converted.
    int convert(const AVFrame* source) {
        // A null source means zero input samples, so the bound covers only what the resampler has
        // buffered.
        const int inCount = source != nullptr ? source->nb_samples : 0;
        const int capacity = check(swr_get_out_samples(resampler.get(), inCount), "convert the sound");
        std::vector<float*> pointers(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            // Each plane is resized to the bound, and to at least one element, before pointers
            // into it are taken, because resizing can move the data.
            planes[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(std::max(capacity, 1)));
            pointers[static_cast<std::size_t>(c)] = planes[static_cast<std::size_t>(c)].data();
        }
        if (capacity <= 0)
            return 0;
        return check(
            swr_convert(resampler.get(), reinterpret_cast<std::uint8_t**>(pointers.data()), capacity,
                        source != nullptr ? const_cast<const std::uint8_t**>(source->extended_data) : nullptr,
                        inCount),
            "convert the sound");
    }

    // The part of `count` converted samples that lies in [from, to).
    std::vector<std::vector<float>> keep(int count) {
        // Worked example at 48000 Hz with from 10.0, to 10.01 and a 1024-sample chunk starting at
        // 9.99. skip = ceil(480 − 1e-6) = 480 and end = ceil(960 − 1e-6) = 960. Samples 480 to 959
        // are kept, and because end < count the reader is marked done.
        const double first = *position;
        *position += count / static_cast<double>(rate);
        const auto skip = static_cast<int>(
            std::clamp(std::ceil((from - first) * rate - 1e-6), 0.0, static_cast<double>(count)));
        int end = count;
        if (std::isfinite(to)) {
            end = static_cast<int>(
                std::clamp(std::ceil((to - first) * rate - 1e-6), 0.0, static_cast<double>(count)));
            // The range ends inside this chunk, so the next call returns none.
            if (end < count)
                done = true;
        }
        std::vector<std::vector<float>> kept(static_cast<std::size_t>(channels));
        // When the whole chunk lies before `from`, the result is still one empty plane per
        // channel.
        if (end > skip)
            for (int c = 0; c < channels; ++c) {
                const auto& plane = planes[static_cast<std::size_t>(c)];
                kept[static_cast<std::size_t>(c)].assign(plane.begin() + skip, plane.begin() + end);
            }
        return kept;
    }
};

AudioRangeReader::AudioRangeReader(const std::filesystem::path& source, std::optional<AudioTimeRange> range,
                                   std::stop_token stop)
    : state_(std::make_unique<State>(source, std::move(stop))) {
    State& s = *state_;
    s.stream = s.input.firstAudioStream();
    if (s.stream < 0)
        throw MediaError("read the sound", AVERROR_STREAM_NOT_FOUND, "the file has no audio track");
    // `from` clamps a negative start to 0, but `to` uses the unclamped start: start −2 with
    // duration 5 gives [0, 3).
    s.from = range ? std::max(range->start, 0.0) : 0.0;
    s.to = range ? range->start + std::max(range->duration, 0.0) : INFINITY;
    // Seeks only for starts beyond one second, to one second early in AV_TIME_BASE units across
    // all streams. Its result is ignored: if the seek fails, decoding begins at the file's start
    // and keep() drops the earlier samples.
    if (range && s.from > 1.0) {
        // Land a little early; samples before the range are dropped as they come.
        const auto target = static_cast<std::int64_t>((s.from - 1.0) * AV_TIME_BASE);
        avformat_seek_file(s.input.context(), -1, INT64_MIN, target, target, 0);
    }
    s.decoder.emplace(s.input, s.stream);
    const AVCodecContext* codec = s.decoder->codec();
    if (codec->ch_layout.nb_channels <= 0 || codec->sample_rate <= 0)
        throw MediaError("read the sound", AVERROR_INVALIDDATA, "the sound has no channels or rate");
    // More than two source channels become two.
    s.channels = std::min(codec->ch_layout.nb_channels, 2);
    s.rate = codec->sample_rate;
    s.planes.assign(static_cast<std::size_t>(s.channels), {});
}

AudioRangeReader::~AudioRangeReader() = default;

int AudioRangeReader::sourceSampleRate() const {
    return state_->decoder->codec()->sample_rate;
}

int AudioRangeReader::channels() const {
    return state_->channels;
}

void AudioRangeReader::setOutputRate(int sampleRate) {
    // Once the first next() has built the resampler, the rate is fixed.
    if (state_->resampler)
        throw MediaError("convert the sound", AVERROR(EINVAL), "the rate is set before the first samples");
    // Zero or negative rates leave the current rate unchanged.
    if (sampleRate > 0)
        state_->rate = sampleRate;
}

int AudioRangeReader::outputRate() const {
    return state_->rate;
}

std::optional<std::vector<std::vector<float>>> AudioRangeReader::next() {
    State& s = *state_;
    if (s.done)
        return std::nullopt;
    // Built here, not in the constructor, so setOutputRate can still change `rate`.
    if (!s.resampler)
        s.openResampler();
    if (!s.sourceEnded && s.decoder->receive(s.frame.get())) {
        // Only the first frame's timestamp anchors `position`; later positions advance by
        // converted sample counts. A missing timestamp counts as 0 s.
        if (!s.position) {
            const std::int64_t stamp = s.frame->best_effort_timestamp;
            s.position = stamp == AV_NOPTS_VALUE ? 0.0 : s.input.seconds(s.stream, stamp);
        }
        const int converted = s.convert(s.frame.get());
        av_frame_unref(s.frame.get());
        return s.keep(converted);
    }
    // Reached once the decoder has no more frames; nothing is decoded after this.
    s.sourceEnded = true;
    s.done = true;
    // No frame was ever decoded, so the resampler has nothing to flush.
    if (!s.position)
        return std::nullopt;
    // The flush returns the samples the resampler still held; `done` is already set, so this is
    // the last chunk.
    const int converted = s.convert(nullptr);
    if (converted <= 0)
        return std::nullopt;
    return s.keep(converted);
}

} // namespace quillmark::media
