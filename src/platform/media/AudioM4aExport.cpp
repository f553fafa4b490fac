/*
 * Streams the sound read by AudioRangeReader into an AAC encoder and an "ipod" MPEG-4 muxer, and
 * removes the destination if anything throws. writeAudio opens the reader first and builds
 * M4aWriter from the reader's rate and channel count. It then sets the reader's output rate to the
 * rate the encoder accepted; that call has to come before the reader's first next(). M4aWriter
 * gathers incoming planes into fixed-size encoder frames, stamps each with a running sample count
 * and writes every packet the encoder returns. finish() sends the partial last frame, drains the
 * encoder and writes the trailer.
 */
#include "platform/media/AudioM4aExport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaError.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillmark::media {

namespace {

// Target AAC bit rate in bits per second, whatever the channel count.
constexpr std::int64_t kBitRate = 192000;

// Keeps the source rate when the encoder lists no rates or lists this one, and otherwise uses
// 44100 Hz. For example, a 22050 Hz source with an encoder that lists only 48000 and 44100 is
// encoded at 44100, and the reader resamples to that rate.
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
    // The steps run in a fixed order: the encoder is configured and opened before its parameters
    // are copied into the new stream, and the file is opened and its header written only after the
    // stream exists. Each failing step throws MediaError.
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
        // Default layout for the channel count: 1 gives mono, 2 gives stereo.
        av_channel_layout_default(&encoder_->ch_layout, channels);
        encoder_->bit_rate = kBitRate;
        encoder_->time_base = AVRational{1, rate_};
        // The encoder's setup goes into the stream's global extradata, which is then copied into
        // the container's parameters below.
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(encoder_.get(), codec, nullptr), "open the AAC encoder");
        AVStream* stream = avformat_new_stream(output_.get(), nullptr);
        if (stream == nullptr)
            throw MediaError("add the sound track", AVERROR(ENOMEM));
        check(avcodec_parameters_from_context(stream->codecpar, encoder_.get()), "add the sound track");
        // Starts from the encoder's 1/rate base; the muxer may choose another base while writing
        // the header, which is why receive() rescales every packet.
        stream->time_base = encoder_->time_base;
        check(avio_open(&output_->pb, destination.c_str(), AVIO_FLAG_WRITE), "create the audio file");
        check(avformat_write_header(output_.get(), nullptr), "create the audio file");
        // An encoder that reports no fixed frame size gets chunks of 1024 samples.
        frameSize_ = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
        // pending_ is the single frame being filled; startPending gives it a buffer of frameSize_
        // samples per channel.
        pending_ = makeFrame();
        startPending();
    }

    int sampleRate() const { return rate_; }
    const AVChannelLayout& layout() const { return encoder_->ch_layout; }

    // Planar float samples, `count` per channel.
    void append(const float* const* planes, int count) {
        int offset = 0;
        while (offset < count) {
            // Copies as many samples as the current frame still lacks. With frameSize 1024, filled
            // 1000 and count 100, 24 samples go now and the frame is sent; the remaining 76 then
            // start the next frame.
            const int take = std::min(count - offset, frameSize_ - filled_);
            // `planes` must hold one pointer per encoder channel, each with at least `count`
            // samples.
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
        // A short last frame is sent with its true sample count; an empty one is not sent at all.
        if (filled_ > 0)
            sendPending();
        // A null frame starts draining; receive() then collects the remaining packets until
        // AVERROR_EOF.
        check(avcodec_send_frame(encoder_.get(), nullptr), "encode the sound");
        receive();
        check(av_write_trailer(output_.get()), "finish the audio file");
        // Closing explicitly makes a failed final write throw here.
        check(avio_closep(&output_->pb), "finish the audio file");
    }

  private:
    void startPending() {
        // Drops this frame's reference to the buffer just sent, since the encoder may keep its
        // own. A new buffer is then allocated instead of overwriting samples it might still read.
        av_frame_unref(pending_.get());
        pending_->format = AV_SAMPLE_FMT_FLTP;
        pending_->sample_rate = rate_;
        check(av_channel_layout_copy(&pending_->ch_layout, &encoder_->ch_layout), "encode the sound");
        // Set to the full size so av_frame_get_buffer allocates a whole frame; sendPending lowers
        // it to the count actually filled.
        pending_->nb_samples = frameSize_;
        check(av_frame_get_buffer(pending_.get(), 0), "encode the sound");
        filled_ = 0;
    }

    void sendPending() {
        pending_->nb_samples = filled_;
        // Timestamps count samples in the 1/rate base: frames of 1024 get pts 0, 1024, 2048 and so
        // on.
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
            // EAGAIN means the encoder wants more input and EOF means draining is complete; both
            // end the loop without error.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "encode the sound");
            packet_->stream_index = 0;
            // Moves timestamps from the encoder's 1/rate base to the base the muxer chose for the
            // stream.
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

void writeAudio(const std::filesystem::path& source, const std::filesystem::path& destination,
                const std::optional<AudioTimeRange>& range, std::stop_token stop) {
    // The reader is opened first because its rate and channel count size the encoder.
    AudioRangeReader reader(source, range, std::move(stop));
    M4aWriter writer(destination, reader.sourceSampleRate(), reader.channels());
    // Runs before the first reader.next(), so every sample comes out at the rate the encoder
    // accepted.
    reader.setOutputRate(writer.sampleRate());
    // One reused pointer per channel, handing each plane's data to append.
    std::vector<const float*> starts(static_cast<std::size_t>(reader.channels()));
    while (auto planes = reader.next()) {
        const auto count = static_cast<int>(planes->front().size());
        // Chunks that lie wholly outside the range come back empty and are passed over.
        if (count == 0)
            continue;
        for (std::size_t c = 0; c < planes->size(); ++c)
            starts[c] = (*planes)[c].data();
        writer.append(starts.data(), count);
    }
    writer.finish();
}

} // namespace

void exportAudioM4a(const std::filesystem::path& source, const std::filesystem::path& destination,
                    std::optional<AudioTimeRange> range, std::stop_token stop) {
    // Any exception, Cancelled included, removes the partial file; the removal's own error is
    // ignored and the original exception is rethrown.
    try {
        writeAudio(source, destination, range, std::move(stop));
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(destination, ignored);
        throw;
    }
}

} // namespace quillmark::media
