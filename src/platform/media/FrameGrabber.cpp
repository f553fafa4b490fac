/*
 * Hands out the picture on screen at a given time from a file's first video stream. It decodes
 * forward from the current spot and seeks only when that is cheaper or unavoidable. State keeps
 * `shown`, the last picture at or before the last time asked, and `ahead`, the next one decoded
 * after it. Every seek clears both, and reach() refills them. Pictures handed out by grab and hold
 * are also kept in a four-entry cache of frame references, so asking for a recent time again
 * decodes nothing. Results come out as BGRA conversions or as HeldPictures that share the decoded
 * planes.
 */
#include "platform/media/FrameGrabber.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/foundation/Cancelled.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/FrameRotation.h"
#include "platform/media/HeldPictureData.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"
#include "platform/media/PictureConversion.h"

extern "C" {
#include <libavutil/display.h>
}

namespace quillmark::media {

namespace {

// A time that is "the same picture" as a picture handed out before.
constexpr double sameTime = 1e-6;
// Decoding forward is cheaper than a seek unless the seek skips this much.
constexpr double seekAheadGain = 0.5;
// Pictures handed out recently, kept as references to decoded planes.
constexpr std::size_t recentCount = 4;

// A decoded frame with its presentation time in seconds.
struct Decoded {
    Frame frame;
    double seconds = 0;
};

// av_frame_ref adds a reference to the same buffers. The copy shares the pixel data and stays
// valid after the original frame is reused or freed.
Decoded reference(const Decoded& decoded) {
    Decoded copy{makeFrame(), decoded.seconds};
    check(av_frame_ref(copy.frame.get(), decoded.frame.get()), "keep a picture");
    return copy;
}

} // namespace

// Scales down to fit within the maximum size, keeping the aspect ratio, and never scales up. For
// example, 1920×1080 into 640×640 gives a scale of min(1, 0.333, 0.593) = 0.333, so 640×360. Each
// side is at least 1.
GrabSize fittedGrabSize(int width, int height, int maxWidth, int maxHeight) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A maximum of 2 or less on either side means no limit, and the size is kept.
    if (maxWidth <= 2 || maxHeight <= 2)
        return {width, height};
    const double scale = std::min({1.0, double(maxWidth) / width, double(maxHeight) / height});
    if (scale >= 1.0)
        return {width, height};
    return {std::max(1, int(std::lround(width * scale))), std::max(1, int(std::lround(height * scale)))};
}

struct FrameGrabber::State {
    MediaInput input;
    int stream = -1;
    AVStream* avStream = nullptr;
    CodecContext codec;
    Packet packet = makePacket();
    FrameGrabOptions options;
    QuarterTurns turns = QuarterTurns::none;
    // Reused by every conversion this grabber makes.
    Scaler scaler;

    bool started = false;         // a packet was fed since the last seek
    bool drained = false;         // the end-of-stream signal was sent
    bool finished = false;        // the decoder gave its last picture
    std::optional<Decoded> shown; // the last picture at or before the last requested time
    std::optional<Decoded> ahead; // the first picture after it, once decoded
    std::deque<Decoded> recent;   // pictures handed out, newest last

    State(const std::filesystem::path& path, FrameGrabOptions opts, std::stop_token stop)
        : input(path, std::move(stop)), options(opts) {
        stream = input.firstVideoStream();
        if (stream < 0)
            throw MediaError("find the stream", AVERROR_STREAM_NOT_FOUND, "the file has no picture stream");
        avStream = input.context()->streams[stream];
        const AVCodecParameters* parameters = avStream->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        if (decoder == nullptr)
            throw MediaError("open a decoder", AVERROR_DECODER_NOT_FOUND);
        codec.reset(avcodec_alloc_context3(decoder));
        if (!codec)
            throw MediaError("open a decoder", AVERROR(ENOMEM));
        check(avcodec_parameters_to_context(codec.get(), parameters), "open a decoder");
        codec->pkt_timebase = avStream->time_base;
        // Zero lets FFmpeg choose the thread count. With frame threading, decoded pictures can lag
        // several packets behind the ones fed in.
        codec->thread_count = 0; // one thread per core
        check(avcodec_open2(codec.get(), decoder, nullptr), "open a decoder");
        std::size_t size = 0;
        const std::uint8_t* matrix = av_stream_get_side_data(avStream, AV_PKT_DATA_DISPLAYMATRIX, &size);
        // A display matrix is nine 32-bit values. A shorter entry is ignored and the picture is
        // left unturned.
        if (matrix != nullptr && size >= 9 * sizeof(std::int32_t))
            turns = quarterTurnsOf(av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix)));
    }

    double secondsOf(const AVFrame* frame) const {
        // The best-effort timestamp is preferred because it is guessed even when pts is missing or
        // out of order.
        std::int64_t timestamp = frame->best_effort_timestamp;
        if (timestamp == AV_NOPTS_VALUE)
            timestamp = frame->pts;
        return input.seconds(stream, timestamp);
    }

    // The next decoded picture in presentation order; none at the end.
    std::optional<Decoded> decodeNext() {
        // One frame is allocated per call, because the result is moved out into `shown` or
        // `ahead`.
        Decoded decoded{makeFrame(), 0};
        while (!finished) {
            if (input.stopRequested())
                throw Cancelled();
            // Pictures already waiting are taken before any more packets are read.
            const int received = avcodec_receive_frame(codec.get(), decoded.frame.get());
            if (received >= 0) {
                decoded.seconds = secondsOf(decoded.frame.get());
                return decoded;
            }
            if (received == AVERROR_EOF) {
                finished = true;
                break;
            }
            // EAGAIN means the decoder needs input. Any other failure ends the grab.
            if (received != AVERROR(EAGAIN))
                throw MediaError("decode the file", received);
            // Input was already drained, so EAGAIN can only mean there is nothing more to come.
            if (drained) {
                finished = true;
                break;
            }
            feedOnePacket();
        }
        return std::nullopt;
    }

    // Reads until one packet of this stream is sent, or the file ends. Packets of other streams
    // are dropped.
    void feedOnePacket() {
        while (true) {
            if (!input.readPacket(packet.get(), "read the file")) {
                drained = true;
                // A null packet tells the decoder to flush, so it gives back the pictures it still
                // holds.
                check(avcodec_send_packet(codec.get(), nullptr), "decode the file");
                return;
            }
            const bool ours = packet->stream_index == stream;
            int sent = 0;
            if (ours)
                sent = avcodec_send_packet(codec.get(), packet.get());
            // The packet is released in either case before the next read, because readPacket fills
            // the same packet again.
            av_packet_unref(packet.get());
            if (!ours)
                continue;
            started = true;
            // An invalid-data or EAGAIN result lets the packet go and keeps decoding. Any other
            // error throws.
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                throw MediaError("decode the file", sent);
            return;
        }
    }

    // Converts seconds to stream ticks, rounding down. For example, 1.5 s at a 1/90000 time base
    // is 135000.
    std::int64_t streamTime(double seconds) const {
        return static_cast<std::int64_t>(std::floor(seconds / av_q2d(avStream->time_base)));
    }

    void seekTo(double seconds) {
        const std::int64_t target = streamTime(seconds);
        // Asks for the last key frame at or before the target, since `max_ts` is the target
        // itself.
        int sought = avformat_seek_file(input.context(), stream, INT64_MIN, target, target, 0);
        if (sought < 0) // before the first key frame, or a file without an index
            sought = av_seek_frame(input.context(), stream, target, AVSEEK_FLAG_BACKWARD);
        // As a last resort this seeks to byte 0, which is the start of the file. Decoding forward
        // from there still reaches the target.
        if (sought < 0)
            check(av_seek_frame(input.context(), stream, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE),
                  "seek in the file");
        // The flush drops pictures buffered from before the seek. The flags and both pictures are
        // reset so that decoding starts over.
        avcodec_flush_buffers(codec.get());
        started = drained = finished = false;
        shown.reset();
        ahead.reset();
    }

    // Whether a key frame lies far enough past the pictures decoded so far
    // that seeking to it beats decoding forward.
    bool keyFrameWorthSeeking(double seconds, double decodedUpTo) const {
        // Finds the index entry at or before the target, which is the key frame a seek would land
        // on.
        const int index = av_index_search_timestamp(avStream, streamTime(seconds), AVSEEK_FLAG_BACKWARD);
        if (index < 0)
            return false;
        const AVIndexEntry* entry = avformat_index_get_entry(avStream, index);
        if (entry == nullptr)
            return false;
        // For example, with pictures decoded up to 3.0 s, a key frame at 3.4 s is not worth a
        // seek, while one at 5.0 s is.
        return input.seconds(stream, entry->timestamp) > decodedUpTo + seekAheadGain;
    }

    // Moves the decoder so that `shown` is the picture at `seconds`.
    void reach(double seconds) {
        // The cases are: nothing decoded yet, a target behind `shown`, or a target at or past it.
        // Only a target past it considers seeking ahead.
        const bool anyDecoded = shown || ahead;
        const double decodedUpTo = ahead ? ahead->seconds : (shown ? shown->seconds : 0);
        const bool behind = shown && seconds < shown->seconds;
        // On a fresh start, decoding from the beginning is cheaper for targets within the first
        // half second.
        if (!anyDecoded && !started) {
            if (seconds > seekAheadGain)
                seekTo(seconds);
        } else if (behind) {
            // A target a little before `shown`, within toleranceBefore, keeps `shown` as it is.
            // For example, with `shown` at 2.00 s, a request for 1.98 s and a tolerance of 0.04 s,
            // nothing is decoded.
            const bool withinSlack = shown && shown->seconds - seconds <= options.toleranceBefore;
            if (!withinSlack)
                seekTo(seconds);
            else
                return;
        } else if (keyFrameWorthSeeking(seconds, decodedUpTo)) {
            seekTo(seconds);
        }
        // Moves pictures from `ahead` into `shown` while they start no later than the target. The
        // first picture past the target stays in `ahead`, so the next forward request can use it.
        while (true) {
            if (!ahead) {
                ahead = decodeNext();
                if (!ahead)
                    return; // the end: `shown` is the last picture
            }
            // Without `shown`, nothing starts before this time: the first picture serves.
            if (ahead->seconds > seconds + sameTime)
                return;
            shown = std::move(ahead);
            ahead.reset();
        }
    }

    // Times within a microsecond count as the same picture and are not stored twice. Beyond four
    // entries the oldest is dropped.
    void remember(const Decoded& picture) {
        for (const Decoded& kept : recent)
            if (std::abs(kept.seconds - picture.seconds) <= sameTime)
                return;
        // A new reference is stored, so the cached entry survives when `shown` or `ahead` is
        // replaced or cleared by a seek.
        recent.push_back(reference(picture));
        if (recent.size() > recentCount)
            recent.pop_front();
    }

    const Decoded* recentAt(double seconds) const {
        for (const Decoded& kept : recent)
            if (std::abs(kept.seconds - seconds) <= sameTime)
                return &kept;
        return nullptr;
    }

    BgraPicture convert(const Decoded& decoded, int maxWidth, int maxHeight) {
        return convertPicture(decoded.frame.get(), decoded.seconds, turns, scaler, maxWidth, maxHeight);
    }

    // Takes a fresh reference, so the HeldPicture keeps its planes however far the grabber moves
    // on. It also records the rotation and the grabber's default maximum size.
    HeldPicture held(const Decoded& decoded) const {
        auto data = std::make_shared<HeldPicture::Data>();
        data->frame = reference(decoded).frame;
        data->seconds = decoded.seconds;
        data->turns = turns;
        data->maxWidth = options.maxWidth;
        data->maxHeight = options.maxHeight;
        return HeldPicture(std::move(data));
    }

    // The picture shown at `seconds`, remembered as handed out.
    const Decoded* pictureAt(double seconds) {
        // NaN, infinite or negative times become 0.
        if (!std::isfinite(seconds) || seconds < 0)
            seconds = 0;
        // A cache hit skips reach() entirely, so decoder position, `shown` and `ahead` are left
        // untouched.
        if (const Decoded* kept = recentAt(seconds))
            return kept;
        reach(seconds);
        // `shown` is empty when the target comes before the first picture, and the first picture
        // in `ahead` serves instead.
        const std::optional<Decoded>& picture = shown ? shown : ahead;
        if (!picture)
            return nullptr;
        remember(*picture);
        return &*picture;
    }
};

FrameGrabber::FrameGrabber(const std::filesystem::path& path, FrameGrabOptions options, std::stop_token stop)
    : state_(std::make_unique<State>(path, options, std::move(stop))) {}

FrameGrabber::~FrameGrabber() = default;

// A sideways turn swaps the sides, so a 1920×1080 stream turned a quarter reports 1080 wide.
int FrameGrabber::displayWidth() const {
    return turnsSideways(state_->turns) ? state_->codec->height : state_->codec->width;
}

int FrameGrabber::displayHeight() const {
    return turnsSideways(state_->turns) ? state_->codec->width : state_->codec->height;
}

// Uses the default maximum size from the options.
std::optional<BgraPicture> FrameGrabber::grab(double seconds) {
    return grab(seconds, state_->options.maxWidth, state_->options.maxHeight);
}

std::optional<BgraPicture> FrameGrabber::grab(double seconds, int maxWidth, int maxHeight) {
    const Decoded* picture = state_->pictureAt(seconds);
    if (picture == nullptr)
        return std::nullopt;
    return state_->convert(*picture, maxWidth, maxHeight);
}

// Shares the cache with grab, so holding a time that was just grabbed decodes nothing.
std::optional<HeldPicture> FrameGrabber::hold(double seconds) {
    const Decoded* picture = state_->pictureAt(seconds);
    if (picture == nullptr)
        return std::nullopt;
    return state_->held(*picture);
}

// Bypasses the recent-picture cache and adds nothing to it. The result is a picture starting at or
// after the time, not the one on screen at it.
std::optional<BgraPicture> FrameGrabber::grabAtOrAfter(double seconds, int maxWidth, int maxHeight) {
    State& state = *state_;
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    state.reach(seconds);
    // Half a millisecond of slack, so a picture stamped 1.9996 s counts as starting at a request
    // for 2.0 s.
    const double earliest = seconds - 0.0005;
    if (state.shown && state.shown->seconds >= earliest)
        return state.convert(*state.shown, maxWidth, maxHeight);
    // reach() can return with no picture in `ahead` when `shown` sits within toleranceBefore, so
    // the next picture is decoded here.
    if (!state.ahead)
        state.ahead = state.decodeNext();
    // With no later picture at the end of the stream, the last one shown is returned.
    const std::optional<Decoded>& picture = state.ahead ? state.ahead : state.shown;
    if (!picture)
        return std::nullopt;
    return state.convert(*picture, maxWidth, maxHeight);
}

} // namespace quillmark::media
