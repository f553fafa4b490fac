/*
 * Turns interleaved 16-bit PCM into AAC packets and writes them into an output format context that
 * the caller owns. The constructor opens the encoder and adds its stream. append converts the
 * samples to planar float and queues them per channel. encodePending cuts the queue into
 * encoder-sized frames, stamps each with a running sample count and writes every packet the
 * encoder returns. finish runs that same path once more with the last flag, which sends a short
 * final frame and then drains the encoder.
 */
#include "platform/media/MovieWriterAac.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/media/MediaError.h"
#include "platform/media/MovieWriter.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillmark::media {

AacTrackEncoder::AacTrackEncoder(AVFormatContext* output, const EncodedAudio& audio) : output_(output) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr)
        throw MediaError("open the AAC encoder", AVERROR_ENCODER_NOT_FOUND);
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_)
        throw MediaError("open the AAC encoder", AVERROR(ENOMEM));
    // Only mono and stereo are made: 6 channels become 2, and 0 becomes 1.
    const int channels = std::clamp(audio.channels, 1, 2);
    encoder_->sample_rate = audio.sampleRate;
    encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&encoder_->ch_layout, channels);
    encoder_->bit_rate = audio.bitRate;
    // One tick per sample, so frame times are plain sample counts.
    encoder_->time_base = AVRational{1, audio.sampleRate};
    // With a global header the encoder puts its configuration in its extra data, which the stream
    // parameters copied below then carry.
    if ((output->oformat->flags & AVFMT_GLOBALHEADER) != 0)
        encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(encoder_.get(), codec, nullptr), "open the AAC encoder");

    AVStream* stream = avformat_new_stream(output, nullptr);
    if (stream == nullptr)
        throw MediaError("add the sound track", AVERROR(ENOMEM));
    check(avcodec_parameters_from_context(stream->codecpar, encoder_.get()), "add the sound track");
    stream->time_base = encoder_->time_base;
    track_ = stream->index;
    // One queue per channel; channels() reads the size of this vector.
    pending_.assign(static_cast<std::size_t>(channels), {});
}

void AacTrackEncoder::append(std::span<const std::int16_t> interleaved, double presentationSeconds) {
    const std::size_t channels = pending_.size();
    if (!placed_) {
        placed_ = true;
        // Only the first call places the track: 1.5 s at 48000 Hz starts at tick 72000, and
        // negative times start at 0. Later calls' times are not read.
        nextTick_ = std::llround(std::max(presentationSeconds, 0.0) * encoder_->sample_rate);
    }
    for (std::size_t channel = 0; channel < channels; ++channel)
        pending_[channel].reserve(pending_[channel].size() + interleaved.size() / channels);
    // A trailing partial frame, when the span is not a multiple of the channel count, is left out;
    // -32768 maps to -1.0.
    for (std::size_t i = 0; i + channels <= interleaved.size(); i += channels)
        for (std::size_t channel = 0; channel < channels; ++channel)
            pending_[channel].push_back(static_cast<float>(interleaved[i + channel]) / 32768.0F);
    encodePending(false);
}

void AacTrackEncoder::encodePending(bool last) {
    AVCodecContext* encoder = encoder_.get();
    const std::size_t frameSize =
        encoder->frame_size > 0 ? static_cast<std::size_t>(encoder->frame_size) : 1024;
    auto receive = [&] {
        while (true) {
            AVPacket* packet = packet_.get();
            av_packet_unref(packet);
            const int received = avcodec_receive_packet(encoder, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "encode the sound");
            packet->stream_index = track_;
            // Once the header is written, the stream's time base can differ from the encoder's, so
            // packet times are converted.
            av_packet_rescale_ts(packet, encoder->time_base, output_->streams[track_]->time_base);
            check(av_interleaved_write_frame(output_, packet), "write the sound");
        }
    };
    auto waiting = [&] { return pending_.empty() ? 0 : pending_[0].size() - pendingStart_; };
    // With 1024-sample frames and 2500 samples waiting, two frames go now and 452 samples stay; on
    // the last pass they go as one short frame.
    while (waiting() >= frameSize || (last && waiting() > 0)) {
        const std::size_t count = std::min(frameSize, waiting());
        AVFrame* frame = frame_.get();
        // A fresh buffer for each frame, so a buffer the encoder may still refer to is not
        // overwritten.
        av_frame_unref(frame);
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = encoder->sample_rate;
        check(av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout), "encode the sound");
        frame->nb_samples = static_cast<int>(count);
        check(av_frame_get_buffer(frame, 0), "encode the sound");
        for (std::size_t channel = 0; channel < pending_.size(); ++channel)
            std::memcpy(frame->extended_data[channel], pending_[channel].data() + pendingStart_,
                        count * sizeof(float));
        pendingStart_ += count;
        frame->pts = nextTick_;
        nextTick_ += static_cast<std::int64_t>(count);
        check(avcodec_send_frame(encoder, frame), "encode the sound");
        receive();
    }
    // Encoded frames are dropped from the front in one step, not per encoder frame.
    if (pendingStart_ > 0 && (pendingStart_ >= 8 * frameSize || waiting() == 0)) {
        for (auto& channel : pending_)
            channel.erase(channel.begin(), channel.begin() + static_cast<std::ptrdiff_t>(pendingStart_));
        pendingStart_ = 0;
    }
    if (last) {
        // A null frame starts draining; receive then collects the held-back packets up to end of
        // stream, after which the encoder takes no more frames.
        check(avcodec_send_frame(encoder, nullptr), "encode the sound");
        receive();
    }
}

void AacTrackEncoder::finish() {
    encodePending(true);
}

} // namespace quillmark::media
