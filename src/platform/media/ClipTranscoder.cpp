/*
 * Re-encodes one time range of a file's first video stream as H.264 in an MP4, optionally with its
 * first audio stream re-encoded as AAC. transcodeClip opens the input, seeks to a key frame at or
 * before the start, adds the writer's tracks and reads packets in file order, feeding each one to
 * its stream's decoder through decode(). PictureTiming places decoded pictures on a fixed
 * frame-rate grid or at their own times and writes them through ClipPictureFit. SoundCut converts
 * decoded sound to 16-bit PCM and passes only the range to the writer. Each stream stops once its
 * taker reports that the range is behind it, and the count of written pictures is returned.
 */
#include "platform/media/ClipTranscoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/foundation/Cancelled.h"
#include "platform/media/ClipPictureFit.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/LibraryLog.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
}

namespace quillmark::media {

namespace {

// Times closer than this count as the same instant (well under one picture).
constexpr double sameInstant = 0.0005;

// Opens a decoder for the stream's codec parameters; every failure throws MediaError tagged with
// `action`. The decoder is told packets carry the stream's time base.
CodecContext openDecoder(const AVStream* stream, std::string_view action) {
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr)
        throw MediaError(action, AVERROR_DECODER_NOT_FOUND);
    CodecContext codec(avcodec_alloc_context3(decoder));
    if (!codec)
        throw MediaError(action, AVERROR(ENOMEM));
    check(avcodec_parameters_to_context(codec.get(), stream->codecpar), action);
    codec->pkt_timebase = stream->time_base;
    codec->thread_count = 0; // one thread per core
    check(avcodec_open2(codec.get(), decoder, nullptr), action);
    return codec;
}

// Missing or short display-matrix side data (fewer than nine 32-bit entries) means no turn;
// otherwise the matrix's angle from av_display_rotation_get is passed to quarterTurnsOf.
QuarterTurns turnsOf(const AVStream* stream) {
    std::size_t size = 0;
    const std::uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix == nullptr || size < 9 * sizeof(std::int32_t))
        return QuarterTurns::none;
    return quarterTurnsOf(av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix)));
}

// Decides which decoded pictures are written and when, then writes them.
class PictureTiming {
  public:
    PictureTiming(MovieWriter& writer, int track, ClipPictureFit& fit, double start, double end,
                  std::optional<int> frameRate, int ticksPerSecond, double sourceFrameSeconds,
                  const TranscodeProgress& progress)
        : writer_(writer), track_(track), fit_(fit), start_(start), end_(end), frameRate_(frameRate),
          ticksPerSecond_(ticksPerSecond), sourceFrameSeconds_(sourceFrameSeconds), progress_(progress) {}

    // Takes a decoded picture shown from `seconds` (NaN without a time);
    // false once the range is behind it.
    bool take(const AVFrame* frame, double seconds) {
        // A picture at or within 0.0005 s of the end finishes the clip, which writes the held
        // picture's remaining slots.
        if (!std::isnan(seconds) && seconds >= end_ - sameInstant) {
            finish();
            return false;
        }
        if (frameRate_)
            takeOnGrid(frame, seconds);
        else
            takeAtOwnTime(frame, seconds);
        return true;
    }

    // Writes what the range still shows after the last picture.
    void finish() {
        if (finished_)
            return;
        finished_ = true;
        if (!held_)
            return;
        if (frameRate_) {
            // Example: start 0, end 10, 25 fps, last picture held at 9.0 with a source frame of
            // 0.04 s. shownUntil is 9.04, so only the slot at 9.0 is written.
            const double shownUntil = std::min(end_, heldSeconds_ + sourceFrameSeconds_);
            while (slotSeconds() < shownUntil - sameInstant)
                writeHeld(slot_++);
        } else if (!wroteAny_) {
            writeHeld(0);
        }
        held_.reset();
    }

    std::int64_t written() const { return written_; }

  private:
    // Slot n sits at start + n / frameRate; at 30 fps slot 3 is at start + 0.1 s.
    double slotSeconds() const { return start_ + static_cast<double>(slot_) / *frameRate_; }

    // Each slot of the grid shows the picture on screen at its time.
    void takeOnGrid(const AVFrame* frame, double seconds) {
        if (std::isnan(seconds)) {
            if (held_ || slot_ > 0)
                return; // only a first picture without a time is placed at the start
            seconds = start_;
        }
        // After a write, a picture whose time does not rise past the held one is dropped and the
        // held one stays.
        if (held_ && seconds <= heldSeconds_ + sameInstant && wroteAny_)
            return; // a time that does not rise
        // Writes the held picture into every slot before the new picture's time and before the
        // end. At 25 fps from 0 with a picture held at 0.0 and a new one at 0.1, slots 0.0, 0.04
        // and 0.08 get the held picture. Pictures before the start only replace the held one,
        // since slot 0 lies at the start.
        while (held_ && slotSeconds() < seconds - sameInstant && slotSeconds() < end_ - sameInstant)
            writeHeld(slot_++);
        hold(frame, seconds);
    }

    // Pictures keep their own times; the one on screen at the start is placed there.
    void takeAtOwnTime(const AVFrame* frame, double seconds) {
        // Until the first write, pictures at or before the start, or without a time, become the
        // picture shown at the start. The first later picture writes that one at tick 0 before
        // itself.
        if (!wroteAny_) {
            if (std::isnan(seconds) || seconds <= start_ + sameInstant) {
                hold(frame, start_);
                return;
            }
            if (held_)
                writeHeld(0);
        }
        if (std::isnan(seconds))
            return;
        // Ticks count from the range start; at 90000 ticks per second a picture 0.5 s after the
        // start gets 45000.
        const std::int64_t ticks = std::llround((seconds - start_) * ticksPerSecond_);
        if (wroteAny_ && ticks <= lastTicks_)
            return; // a time that does not rise past the last written one
        hold(frame, seconds);
        writeHeld(ticks);
    }

    void hold(const AVFrame* frame, double seconds) {
        // Takes a new reference and drops the previous frame; resetting heldPicture_ makes the
        // next write convert this frame.
        held_.emplace(makeFrame());
        check(av_frame_ref(held_->get(), frame), "keep a picture");
        heldSeconds_ = seconds;
        heldPicture_.reset();
    }

    void writeHeld(std::int64_t ticks) {
        // Converted once, then shared by every slot that repeats the same picture.
        if (!heldPicture_)
            heldPicture_.emplace(fit_.make(writer_, track_, held_->get()));
        writer_.appendPicture(track_, heldPicture_->shared(), ticks);
        wroteAny_ = true;
        ++written_;
        lastTicks_ = ticks;
        if (progress_)
            progress_();
    }

    MovieWriter& writer_;
    int track_;
    ClipPictureFit& fit_;
    double start_;
    double end_;
    std::optional<int> frameRate_;
    int ticksPerSecond_;
    double sourceFrameSeconds_;
    const TranscodeProgress& progress_;
    std::optional<Frame> held_;
    double heldSeconds_ = 0;
    std::optional<PictureBuffer> heldPicture_;
    std::int64_t slot_ = 0;
    std::int64_t lastTicks_ = 0;
    bool wroteAny_ = false;
    bool finished_ = false;
    std::int64_t written_ = 0;
};

// Decoded sound resampled to 16-bit PCM, cut to the range and encoded.
class SoundCut {
  public:
    SoundCut(MovieWriter& writer, int track, const AVCodecContext* decoder, int sampleRate, int channels,
             double start, double end, const TranscodeProgress& progress)
        : writer_(writer), track_(track), sampleRate_(sampleRate), channels_(channels), start_(start),
          end_(end), progress_(progress) {
        // An input layout with unspecified order or no channels is replaced by the default layout
        // for its count, at least one channel.
        AVChannelLayout in{};
        if (decoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || decoder->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&in, std::max(decoder->ch_layout.nb_channels, 1));
        else
            check(av_channel_layout_copy(&in, &decoder->ch_layout), "read the sound");
        AVChannelLayout out{};
        av_channel_layout_default(&out, channels);
        SwrContext* raw = nullptr;
        // The result is checked only after both layouts are uninitialised, so a failure doesn't
        // leave them allocated.
        const int made = swr_alloc_set_opts2(&raw, &out, AV_SAMPLE_FMT_S16, sampleRate, &in,
                                             decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        resampler_.reset(raw);
        check(made, "convert the sound");
        check(swr_init(resampler_.get()), "convert the sound");
    }

    // False once the range is behind the frame.
    bool take(const AVFrame* frame, double seconds) {
        // A frame without a time continues where the previous frame ended, or at 0 before any
        // frame.
        if (std::isnan(seconds))
            seconds = nextSeconds_;
        if (seconds >= end_ - sameInstant)
            return false;
        // Example: 1024 samples at 48000 Hz last about 0.0213 s.
        const double frameEnd = seconds + static_cast<double>(frame->nb_samples) / frame->sample_rate;
        nextSeconds_ = frameEnd;
        const int capacity = swr_get_out_samples(resampler_.get(), frame->nb_samples);
        if (capacity <= 0)
            return true;
        buffer_.resize(static_cast<std::size_t>(capacity) * channels_);
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(buffer_.data())};
        const int converted =
            check(swr_convert(resampler_.get(), planes, capacity,
                              const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples),
                  "convert the sound");
        // Frames wholly before the start have still been run through the resampler and are dropped
        // only now.
        if (frameEnd <= start_ + sameInstant)
            return true;
        std::int64_t skip = 0;
        // Example: a frame at 9.99 s with start 10.0 at 48000 Hz skips 480 output samples.
        if (seconds < start_)
            skip = std::llround((start_ - seconds) * sampleRate_);
        // The total for the range is fixed up front, so 5 s at 48000 Hz is 240000 samples and the
        // last chunk is cut to what is left.
        const std::int64_t wanted = std::llround((end_ - start_) * sampleRate_);
        const std::int64_t count = std::min<std::int64_t>(converted - skip, wanted - written_);
        // Nothing from this frame is written; decoding continues only while the range is not yet
        // full.
        if (count <= 0)
            return written_ < wanted;
        // Placed at its offset from the range start: a frame at 12.5 s with start 10 goes at 2.5
        // s.
        const double at = std::max(seconds, start_) - start_;
        writer_.appendPcm(track_,
                          std::span<const std::int16_t>(buffer_.data() + skip * channels_,
                                                        static_cast<std::size_t>(count * channels_)),
                          at);
        written_ += count;
        if (progress_)
            progress_();
        // False once the range is full, which stops the sound stream's decoding.
        return written_ < wanted;
    }

  private:
    MovieWriter& writer_;
    int track_;
    int sampleRate_;
    int channels_;
    double start_;
    double end_;
    const TranscodeProgress& progress_;
    Resampler resampler_;
    std::vector<std::int16_t> buffer_;
    double nextSeconds_ = 0;
    std::int64_t written_ = 0;
};

// done starts true, so a stream that is never opened is skipped by decode() and doesn't keep the
// read loop running.
struct Stream {
    int index = -1;
    CodecContext codec;
    bool done = true;
};

// Sends one packet (or the end, for null) and hands every frame out; stops
// early once `take` says the range is behind.
template <class Take>
void decode(Stream& stream, const AVPacket* packet, AVFrame* frame, std::string_view action, Take take) {
    if (stream.done)
        return;
    // A null packet starts draining; AVERROR_EOF on sending means the decoder is already draining
    // and counts as success.
    int sent = avcodec_send_packet(stream.codec.get(), packet);
    if (sent == AVERROR_EOF)
        sent = 0;
    check(sent, action);
    while (!stream.done) {
        av_frame_unref(frame);
        const int received = avcodec_receive_frame(stream.codec.get(), frame);
        // EAGAIN: the decoder needs the next packet.
        if (received == AVERROR(EAGAIN))
            return;
        if (received == AVERROR_EOF) {
            stream.done = true;
            return;
        }
        check(received, action);
        // Once the taker declines, the rest of this packet's frames and all later packets of the
        // stream are ignored.
        if (!take(frame))
            stream.done = true;
    }
}

} // namespace

std::int64_t transcodeClip(const std::filesystem::path& source, const std::filesystem::path& destination,
                           const ClipTranscodeSettings& settings, std::stop_token stop,
                           const TranscodeProgress& progress) {
    checkStop(stop);
    quietLibraryLog();
    MediaInput input(source, stop);
    AVFormatContext* context = input.context();
    Stream video;
    video.index = input.firstVideoStream();
    if (video.index < 0)
        throw MediaError("read the picture", AVERROR_STREAM_NOT_FOUND, "the file has no picture");
    const AVStream* videoStream = context->streams[video.index];
    video.codec = openDecoder(videoStream, "decode the picture");
    video.done = false;
    Stream sound;
    if (settings.keepSound && input.firstAudioStream() >= 0) {
        sound.index = input.firstAudioStream();
        sound.codec = openDecoder(context->streams[sound.index], "decode the sound");
        sound.done = false;
    }

    // A non-finite start becomes 0 and a negative one is clamped to 0; a negative duration counts
    // as 0.
    const double start = std::isfinite(settings.startSeconds) ? std::max(settings.startSeconds, 0.0) : 0.0;
    const double end = start + std::max(settings.durationSeconds, 0.0);
    if (start > 0) {
        // To the key frame at or before the start; the pictures between are decoded and passed over.
        const std::int64_t target = std::llround(start / av_q2d(videoStream->time_base));
        if (avformat_seek_file(context, video.index, std::numeric_limits<std::int64_t>::min(), target, target,
                               0) < 0)
            check(avformat_seek_file(context, -1, std::numeric_limits<std::int64_t>::min(), 0, 0, 0),
                  "find the clip's start");
    }

    // The average frame rate is preferred and r_frame_rate is the fallback; the result sets the
    // expected rate and how long the last picture is shown.
    const double sourceRate = av_q2d(videoStream->avg_frame_rate) > 0 ? av_q2d(videoStream->avg_frame_rate)
                                                                      : av_q2d(videoStream->r_frame_rate);
    H264Settings videoSettings = settings.video;
    if (settings.frameRate) {
        // On a fixed grid each tick is one frame.
        videoSettings.ticksPerSecond = *settings.frameRate;
        videoSettings.expectedFrameRate = *settings.frameRate;
    } else {
        const AVRational base = videoStream->time_base;
        // The stream's own time base is kept when it is 1/N with N from 1000 to 10000000, and
        // 90000 ticks per second is used otherwise. For example, 1/30000 is kept, while 1001/30000
        // becomes 90000.
        videoSettings.ticksPerSecond =
            base.num == 1 && base.den >= 1000 && base.den <= 10000000 ? base.den : 90000;
        // The source rate rounded to whole frames, or 30 when it is unknown or at most 1.
        videoSettings.expectedFrameRate = sourceRate > 1 ? static_cast<int>(std::lround(sourceRate)) : 30;
    }

    MovieWriter writer(destination, MovieFileType::mp4, MovieOptions{settings.fastStart});
    const int pictureTrack = writer.addH264(videoSettings);
    int soundTrack = -1;
    int soundRate = 0;
    int soundChannels = 0;
    if (!sound.done) {
        const AVCodecContext* decoder = sound.codec.get();
        // The requested rate, else the source's, else 48000.
        soundRate = settings.soundSampleRate > 0 ? settings.soundSampleRate
                                                 : (decoder->sample_rate > 0 ? decoder->sample_rate : 48000);
        // Requested channels are capped at two; otherwise mono sources stay mono and all others
        // become stereo.
        soundChannels = settings.soundChannels > 0 ? std::min(settings.soundChannels, 2)
                                                   : (decoder->ch_layout.nb_channels == 1 ? 1 : 2);
        soundTrack = writer.addAac(EncodedAudio{soundRate, soundChannels, settings.soundBitRate});
    }
    writer.start();

    ClipPictureFit fit(turnsOf(videoStream), videoSettings.width, videoSettings.height);
    PictureTiming timing(writer, pictureTrack, fit, start, end, settings.frameRate,
                         videoSettings.ticksPerSecond, sourceRate > 1 ? 1.0 / sourceRate : 1.0 / 30,
                         progress);
    std::optional<SoundCut> cut;
    if (!sound.done)
        cut.emplace(writer, soundTrack, sound.codec.get(), soundRate, soundChannels, start, end, progress);

    // best_effort_timestamp is preferred and pts is the fallback; NaN when neither is set, which
    // both takers treat as no time.
    auto secondsOf = [&](const Stream& stream, const AVFrame* frame) {
        const std::int64_t time =
            frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        return time == AV_NOPTS_VALUE ? std::nan("") : input.seconds(stream.index, time);
    };
    auto takePicture = [&](const AVFrame* frame) { return timing.take(frame, secondsOf(video, frame)); };
    auto takeSound = [&](const AVFrame* frame) { return cut->take(frame, secondsOf(sound, frame)); };

    Packet packet = makePacket();
    Frame frame = makeFrame();
    while (!video.done || !sound.done) {
        checkStop(stop);
        // At end of file both decoders are drained with a null packet so buffered frames still
        // reach the takers; decode() skips a stream that is already done.
        if (!input.readPacket(packet.get(), "read the master")) {
            decode(video, nullptr, frame.get(), "decode the picture", takePicture);
            decode(sound, nullptr, frame.get(), "decode the sound", takeSound);
            break;
        }
        // Packets of other streams are ignored.
        if (packet->stream_index == video.index)
            decode(video, packet.get(), frame.get(), "decode the picture", takePicture);
        else if (packet->stream_index == sound.index)
            decode(sound, packet.get(), frame.get(), "decode the sound", takeSound);
    }
    // Writes what the held picture still covers when the file ended before the range did.
    timing.finish();
    // A stop requested during the last writes throws here, before the file is finished.
    checkStop(stop);
    writer.finish();
    // Counts picture appends, including a picture repeated in several grid slots.
    return timing.written();
}

} // namespace quillmark::media
