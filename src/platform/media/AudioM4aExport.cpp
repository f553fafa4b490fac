#include "platform/media/AudioM4aExport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"
#include "platform/media/StreamDecoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillmark::media {

namespace {

constexpr std::int64_t kBitRate = 192000;

int encoderRate(const AVCodec* codec, int sourceRate) {
    if (codec->supported_samplerates == nullptr)
        return sourceRate;
    for (const int* rate = codec->supported_samplerates; *rate != 0; ++rate)
        if (*rate == sourceRate)
            return sourceRate;
    return 44100;
}

class M4aWriter {
  public:
    M4aWriter(const std::filesystem::path& destination, int sampleRate, int channels) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (codec == nullptr)
            throw MediaError("open the AAC encoder", AVERROR_ENCODER_NOT_FOUND);
        rate_ = encoderRate(codec, sampleRate);
        AVFormatContext* raw = nullptr;
        check(avformat_alloc_output_context2(&raw, nullptr, "ipod", destination.c_str()),
              "create the audio file");
        output_.reset(raw);
        encoder_.reset(avcodec_alloc_context3(codec));
        if (!encoder_)
            throw MediaError("open the AAC encoder", AVERROR(ENOMEM));
        encoder_->sample_rate = rate_;
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&encoder_->ch_layout, channels);
        encoder_->bit_rate = kBitRate;
        encoder_->time_base = AVRational{1, rate_};
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(encoder_.get(), codec, nullptr), "open the AAC encoder");
        AVStream* stream = avformat_new_stream(output_.get(), nullptr);
        if (stream == nullptr)
            throw MediaError("add the sound track", AVERROR(ENOMEM));
        check(avcodec_parameters_from_context(stream->codecpar, encoder_.get()), "add the sound track");
        stream->time_base = encoder_->time_base;
        check(avio_open(&output_->pb, destination.c_str(), AVIO_FLAG_WRITE), "create the audio file");
        check(avformat_write_header(output_.get(), nullptr), "create the audio file");
        frameSize_ = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
        pending_ = makeFrame();
        startPending();
    }

    int sampleRate() const { return rate_; }
    const AVChannelLayout& layout() const { return encoder_->ch_layout; }

    // Planar float samples, `count` per channel.
    void append(const float* const* planes, int count) {
        int offset = 0;
        while (offset < count) {
            const int take = std::min(count - offset, frameSize_ - filled_);
            for (int channel = 0; channel < encoder_->ch_layout.nb_channels; ++channel)
                std::memcpy(reinterpret_cast<float*>(pending_->extended_data[channel]) + filled_,
                            planes[channel] + offset, static_cast<std::size_t>(take) * sizeof(float));
            filled_ += take;
            offset += take;
            if (filled_ == frameSize_)
                sendPending();
        }
    }

    void finish() {
        if (filled_ > 0)
            sendPending();
        check(avcodec_send_frame(encoder_.get(), nullptr), "encode the sound");
        receive();
        check(av_write_trailer(output_.get()), "finish the audio file");
        check(avio_closep(&output_->pb), "finish the audio file");
    }

  private:
    void startPending() {
        av_frame_unref(pending_.get());
        pending_->format = AV_SAMPLE_FMT_FLTP;
        pending_->sample_rate = rate_;
        check(av_channel_layout_copy(&pending_->ch_layout, &encoder_->ch_layout), "encode the sound");
        pending_->nb_samples = frameSize_;
        check(av_frame_get_buffer(pending_.get(), 0), "encode the sound");
        filled_ = 0;
    }

    void sendPending() {
        pending_->nb_samples = filled_;
        pending_->pts = nextTick_;
        nextTick_ += filled_;
        check(avcodec_send_frame(encoder_.get(), pending_.get()), "encode the sound");
        receive();
        startPending();
    }

    void receive() {
        while (true) {
            av_packet_unref(packet_.get());
            const int received = avcodec_receive_packet(encoder_.get(), packet_.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "encode the sound");
            packet_->stream_index = 0;
            av_packet_rescale_ts(packet_.get(), encoder_->time_base, output_->streams[0]->time_base);
            check(av_interleaved_write_frame(output_.get(), packet_.get()), "write the sound");
        }
    }

    OutputContext output_;
    CodecContext encoder_;
    Frame pending_;
    Packet packet_ = makePacket();
    int rate_ = 44100;
    int frameSize_ = 1024;
    int filled_ = 0;
    std::int64_t nextTick_ = 0;
};

struct AudioConverter {
    Resampler resampler;
    AVChannelLayout layout{};
    ~AudioConverter() { av_channel_layout_uninit(&layout); }
};

void writeAudio(const std::filesystem::path& source, const std::filesystem::path& destination,
                const std::optional<AudioTimeRange>& range, std::stop_token stop) {
    MediaInput input(source, std::move(stop));
    const int streamIndex = input.firstAudioStream();
    if (streamIndex < 0)
        throw MediaError("read the sound", AVERROR_STREAM_NOT_FOUND, "the file has no audio track");
    const double from = range ? std::max(range->start, 0.0) : 0.0;
    const double to = range ? range->start + std::max(range->duration, 0.0) : INFINITY;
    if (range && from > 1.0) {
        // Land a little early; samples before the range are dropped below.
        const auto target = static_cast<std::int64_t>((from - 1.0) * AV_TIME_BASE);
        avformat_seek_file(input.context(), -1, INT64_MIN, target, target, 0);
    }
    StreamDecoder decoder(input, streamIndex);
    const AVCodecContext* codec = decoder.codec();
    if (codec->ch_layout.nb_channels <= 0 || codec->sample_rate <= 0)
        throw MediaError("read the sound", AVERROR_INVALIDDATA, "the sound has no channels or rate");
    const int channels = std::min(codec->ch_layout.nb_channels, 2);
    M4aWriter writer(destination, codec->sample_rate, channels);

    AudioConverter converter;
    check(av_channel_layout_copy(&converter.layout, &writer.layout()), "prepare the sound conversion");
    SwrContext* raw = nullptr;
    check(swr_alloc_set_opts2(&raw, &converter.layout, AV_SAMPLE_FMT_FLTP, writer.sampleRate(),
                              const_cast<AVChannelLayout*>(&codec->ch_layout), codec->sample_fmt,
                              codec->sample_rate, 0, nullptr),
          "prepare the sound conversion");
    converter.resampler.reset(raw);
    check(swr_init(converter.resampler.get()), "prepare the sound conversion");

    Frame frame = makeFrame();
    std::vector<std::vector<float>> planes(static_cast<std::size_t>(channels));
    std::vector<float*> pointers(static_cast<std::size_t>(channels));
    const double outRate = writer.sampleRate();
    std::optional<double> position; // seconds of the next converted sample
    bool done = false;
    auto deliver = [&](int count) {
        // Keep the part of the converted samples that lies in [from, to).
        const double first = *position;
        *position += count / outRate;
        const auto skip = static_cast<int>(
            std::clamp(std::ceil((from - first) * outRate - 1e-6), 0.0, static_cast<double>(count)));
        auto end = count;
        if (std::isfinite(to)) {
            end = static_cast<int>(
                std::clamp(std::ceil((to - first) * outRate - 1e-6), 0.0, static_cast<double>(count)));
            if (end < count)
                done = true;
        }
        if (end <= skip)
            return;
        std::vector<const float*> starts(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c)
            starts[static_cast<std::size_t>(c)] = planes[static_cast<std::size_t>(c)].data() + skip;
        writer.append(starts.data(), end - skip);
    };
    while (!done && decoder.receive(frame.get())) {
        if (!position) {
            const std::int64_t stamp = frame->best_effort_timestamp;
            position = stamp == AV_NOPTS_VALUE ? 0.0 : input.seconds(streamIndex, stamp);
        }
        const int capacity =
            check(swr_get_out_samples(converter.resampler.get(), frame->nb_samples), "convert the sound");
        for (int c = 0; c < channels; ++c) {
            planes[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(std::max(capacity, 1)));
            pointers[static_cast<std::size_t>(c)] = planes[static_cast<std::size_t>(c)].data();
        }
        const int converted = check(
            swr_convert(converter.resampler.get(), reinterpret_cast<std::uint8_t**>(pointers.data()),
                        capacity, const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples),
            "convert the sound");
        if (converted > 0)
            deliver(converted);
        av_frame_unref(frame.get());
    }
    if (!done && position) {
        const int capacity = check(swr_get_out_samples(converter.resampler.get(), 0), "convert the sound");
        if (capacity > 0) {
            for (int c = 0; c < channels; ++c) {
                planes[static_cast<std::size_t>(c)].resize(static_cast<std::size_t>(capacity));
                pointers[static_cast<std::size_t>(c)] = planes[static_cast<std::size_t>(c)].data();
            }
            const int converted =
                check(swr_convert(converter.resampler.get(),
                                  reinterpret_cast<std::uint8_t**>(pointers.data()), capacity, nullptr, 0),
                      "convert the sound");
            if (converted > 0)
                deliver(converted);
        }
    }
    writer.finish();
}

} // namespace

void exportAudioM4a(const std::filesystem::path& source, const std::filesystem::path& destination,
                    std::optional<AudioTimeRange> range, std::stop_token stop) {
    try {
        writeAudio(source, destination, range, std::move(stop));
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw;
    }
}

} // namespace quillmark::media
