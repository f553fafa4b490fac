/*
 * Decodes the file's first audio stream frame by frame, converts each frame with libswresample
 * into one channel of signed 16-bit samples at sampleRate, and hands them out in blocks of any
 * size. State owns the input, its stream decoder, one reusable frame, the resampler, and a buffer
 * of converted samples with a read position. read copies from that buffer and calls refill
 * whenever the buffer is used up. When the decoder has no more frames, refill drains the resampler
 * once and then reports the end.
 */
#include "platform/speech/SpeechAudioReader.h"

#include <algorithm>

#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"
#include "platform/media/StreamDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace quillmark::speech {

using media::check;

struct SpeechAudioReader::State {
    media::MediaInput input;
    media::StreamDecoder decoder;
    media::Frame frame = media::makeFrame();
    media::Resampler resampler;
    std::vector<std::int16_t> pending; // converted samples not handed out yet
    std::size_t pendingStart = 0;
    bool flushed = false;

    State(const std::filesystem::path& path, std::stop_token stop)
        : input(path, std::move(stop)), decoder(input, input.firstAudioStream()) {
        const AVCodecContext* codec = decoder.codec();
        // The resampler needs a channel layout and an input rate, so a stream without them is
        // refused before it is set up.
        if (codec->ch_layout.nb_channels <= 0 || codec->sample_rate <= 0)
            throw media::MediaError("open the sound", AVERROR_INVALIDDATA,
                                    "the sound has no channels or rate");
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        SwrContext* raw = nullptr;
        check(swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_S16, sampleRate,
                                  const_cast<AVChannelLayout*>(&codec->ch_layout), codec->sample_fmt,
                                  codec->sample_rate, 0, nullptr),
              "prepare the sound conversion");
        // The handle takes the context before swr_init, so the context is still freed when
        // swr_init fails and check throws.
        resampler.reset(raw);
        check(swr_init(resampler.get()), "prepare the sound conversion");
    }

    // Converts the next decoded frame (or, at the end, what the resampler
    // still holds) into `pending`. False when nothing is left.
    bool refill() {
        // refill is only called once pending is used up, so clearing it loses no samples.
        pending.clear();
        pendingStart = 0;
        // A frame can yield no output while the resampler holds samples back, so frames are
        // decoded until some come out or the end is reached.
        while (pending.empty()) {
            if (flushed)
                return false;
            AVFrame* decoded = frame.get();
            av_frame_unref(decoded);
            const bool more = decoder.receive(decoded);
            // At the end the input is nullptr with 0 samples, which makes swr_convert emit the
            // samples it still holds; flushed then makes the next call return false.
            const int inputSamples = more ? decoded->nb_samples : 0;
            const int capacity =
                check(swr_get_out_samples(resampler.get(), inputSamples), "convert the sound");
            // swr_get_out_samples gives an upper bound for this input plus what is buffered, and
            // 16 samples of margin are added. For example, a 1024-sample frame at 44.1 kHz gives
            // about 372 samples at 16 kHz. The vector is then cut to the count actually converted.
            pending.resize(static_cast<std::size_t>(capacity) + 16);
            auto* out = reinterpret_cast<std::uint8_t*>(pending.data());
            const int converted =
                check(swr_convert(resampler.get(), &out, static_cast<int>(pending.size()),
                                  more ? const_cast<const std::uint8_t**>(decoded->extended_data) : nullptr,
                                  inputSamples),
                      "convert the sound");
            pending.resize(static_cast<std::size_t>(converted));
            if (!more)
                flushed = true;
        }
        return true;
    }
};

SpeechAudioReader::SpeechAudioReader(const std::filesystem::path& path, std::stop_token stop)
    : state_(std::make_unique<State>(path, std::move(stop))) {}

SpeechAudioReader::~SpeechAudioReader() = default;

// Spans as many refills as needed. With capacity 2048 and 1000 samples left in pending, it takes
// those 1000, refills, and takes 1048 more. The result is short only at the end of the sound and
// stays 0 on later calls.
std::size_t SpeechAudioReader::read(std::vector<std::int16_t>& block, std::size_t capacity) {
    block.clear();
    while (block.size() < capacity) {
        if (state_->pendingStart >= state_->pending.size() && !state_->refill())
            break;
        const std::size_t take =
            std::min(capacity - block.size(), state_->pending.size() - state_->pendingStart);
        const auto from = state_->pending.begin() + static_cast<std::ptrdiff_t>(state_->pendingStart);
        block.insert(block.end(), from, from + static_cast<std::ptrdiff_t>(take));
        state_->pendingStart += take;
    }
    return block.size();
}

} // namespace quillmark::speech
