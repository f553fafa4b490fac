/*
 * probeAsset opens a file through MediaInput, refuses anything that is neither a movie nor a
 * sound-only container, then fills an AssetInfo from the container and each stream's codec
 * parameters. Video tracks get their display size by turning the stored size with the stream's
 * display matrix through displaySize. Audio tracks in movies are renamed by MPEG layer from their
 * first packets, and playability is judged on those final names. headerDisplaySize reuses the same
 * display-matrix step on a header-only read and turns a MediaError into none.
 */
#include "platform/media/AssetProbe.h"

#include <algorithm>
#include <cmath>

#include "platform/media/AudioPlayability.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"

extern "C" {
#include <libavutil/display.h>
}

namespace quillmark::media {

namespace {

int roundedMagnitude(double value) {
    if (!std::isfinite(value))
        return 0;
    // Takes the absolute value first, then rounds: -1919.6 gives 1920.
    return static_cast<int>(std::round(std::fabs(value)));
}

double positiveOrZero(double value) {
    return std::isfinite(value) && value > 0 ? value : 0;
}

double streamDuration(const AVStream* stream) {
    if (stream->duration == AV_NOPTS_VALUE)
        return 0;
    // The duration counts time_base ticks: 270000 ticks at 1/90000 give 3 seconds.
    return positiveOrZero(static_cast<double>(stream->duration) * av_q2d(stream->time_base));
}

double nominalFrameRate(const AVStream* stream) {
    // The average rate is preferred; the base rate is used only when the average is not a positive
    // fraction. 30000/1001 gives about 29.97.
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return positiveOrZero(av_q2d(rate));
    return 0;
}

// The stored picture size turned by the stream's display matrix.
DisplaySize shownSize(const AVStream* stream) {
    const AVCodecParameters* parameters = stream->codecpar;
    // Stays the identity when the stream has no matrix or a short one.
    double a = 1, b = 0, c = 0, d = 1;
    std::size_t size = 0;
    const std::uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (data != nullptr && size >= 9 * sizeof(std::int32_t)) {
        const auto* matrix = reinterpret_cast<const std::int32_t*>(data);
        // The matrix holds nine 32-bit values; entries 0, 1, 3 and 4 are a, b, c and d in 16.16
        // fixed point, hence the division by 65536.
        a = matrix[0] / 65536.0;
        b = matrix[1] / 65536.0;
        c = matrix[3] / 65536.0;
        d = matrix[4] / 65536.0;
    }
    return displaySize(parameters->width, parameters->height, a, b, c, d);
}

VideoTrackInfo videoTrack(const AVStream* stream, int index) {
    const AVCodecParameters* parameters = stream->codecpar;
    VideoTrackInfo track;
    track.streamIndex = index;
    track.codecName = avcodec_get_name(parameters->codec_id);
    // Swapped so the first character of the code lands in the most significant byte.
    track.fourCC = __builtin_bswap32(parameters->codec_tag); // stored little-endian
    track.naturalWidth = parameters->width;
    track.naturalHeight = parameters->height;
    const DisplaySize shown = shownSize(stream);
    track.displayWidth = shown.width;
    track.displayHeight = shown.height;
    track.frameRate = nominalFrameRate(stream);
    track.durationSeconds = streamDuration(stream);
    return track;
}

bool isMpegAudio(AVCodecID codec) {
    return codec == AV_CODEC_ID_MP1 || codec == AV_CODEC_ID_MP2 || codec == AV_CODEC_ID_MP3;
}

// A movie's sample description names MPEG-1/2 audio without its layer, so
// FFmpeg reports every layer as "mp3". The layer is read from the header of
// the track's first packet ("mp1", "mp2" or "mp3"); a track whose packet is
// not found within the first packets keeps its name.
void nameMpegLayers(MediaInput& input, std::vector<AudioTrackInfo>& tracks) {
    std::vector<AudioTrackInfo*> pending;
    for (AudioTrackInfo& track : tracks)
        if (isMpegAudio(input.context()->streams[track.streamIndex]->codecpar->codec_id))
            pending.push_back(&track);
    Packet packet = makePacket();
    // At most 512 packets are read, and the loop ends sooner once every MPEG track has been seen
    // or a read fails.
    for (int read = 0; !pending.empty() && read < 512; ++read) {
        if (av_read_frame(input.context(), packet.get()) < 0)
            break;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if ((*it)->streamIndex != packet->stream_index)
                continue;
            // An MPEG audio frame starts with eleven set sync bits: all of the first byte and the
            // top three bits of the second.
            if (packet->size >= 4 && packet->data[0] == 0xFF && (packet->data[1] & 0xE0) == 0xE0) {
                const int layerBits = (packet->data[1] >> 1) & 0x03; // 3: layer I, 2: layer II, 1: layer III
                // Layer bits of 0 are reserved, so the name is left as it was.
                if (layerBits != 0)
                    (*it)->codecName = layerBits == 3 ? "mp1" : layerBits == 2 ? "mp2" : "mp3";
            }
            // A track is settled by its first packet whether or not the header matched; erase
            // invalidates the iterator, hence the break.
            pending.erase(it);
            break;
        }
        // Releases the packet's data before the packet is reused for the next read.
        av_packet_unref(packet.get());
    }
}

} // namespace

DisplaySize displaySize(double width, double height, double a, double b, double c, double d) {
    // Example: a 1920×1080 picture with a = 0, b = 1, c = -1, d = 0 gives |-1080| = 1080 wide and
    // 1920 high.
    return {roundedMagnitude(a * width + c * height), roundedMagnitude(b * width + d * height)};
}

double AssetInfo::longestDuration() const {
    // Non-positive or non-finite durations count as 0, so a file whose durations are all unknown
    // gives 0.
    double longest = positiveOrZero(durationSeconds);
    if (!videoTracks.empty())
        longest = std::max(longest, positiveOrZero(videoTracks.front().durationSeconds));
    if (!audioTracks.empty())
        longest = std::max(longest, positiveOrZero(audioTracks.front().durationSeconds));
    return longest;
}

AssetInfo probeAsset(const std::filesystem::path& path, std::stop_token stop) {
    MediaInput input(path, std::move(stop));
    const bool movie = input.isMovieFamily();
    if (!movie && !input.isAudioFamily())
        throw MediaError("open the file", AVERROR_DEMUXER_NOT_FOUND,
                         "the media stack does not read this container");
    AVFormatContext* context = input.context();
    AssetInfo info;
    info.isMovieFamily = movie;
    if (context->duration != AV_NOPTS_VALUE)
        info.durationSeconds = positiveOrZero(static_cast<double>(context->duration) / AV_TIME_BASE);
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        // Video tracks are listed only for movies, and attached pictures such as cover art are
        // skipped; audio streams are listed for both families.
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO && movie &&
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0) {
            info.videoTracks.push_back(videoTrack(stream, static_cast<int>(i)));
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            AudioTrackInfo track;
            track.streamIndex = static_cast<int>(i);
            track.codecName = avcodec_get_name(parameters->codec_id);
            track.sampleRate = parameters->sample_rate;
            track.channels = parameters->ch_layout.nb_channels;
            track.durationSeconds = streamDuration(stream);
            info.audioTracks.push_back(track);
        }
    }
    // Only movies have their MPEG audio renamed by layer.
    if (movie)
        nameMpegLayers(input, info.audioTracks);
    for (AudioTrackInfo& track : info.audioTracks) {
        const AVCodecID codec = context->streams[track.streamIndex]->codecpar->codec_id;
        // Judged after the layer renaming, so a track needs both a decoder and a playable final
        // name.
        track.playable =
            avcodec_find_decoder(codec) != nullptr && isPlayableAudioCodec(track.codecName, movie);
    }
    return info;
}

std::optional<DisplaySize> headerDisplaySize(const std::filesystem::path& path, std::stop_token stop) {
    try {
        const MediaInput input(path, std::move(stop), MediaInput::Reading::headerOnly);
        const int stream = input.firstVideoStream();
        if (!input.isMovieFamily() || stream < 0)
            return std::nullopt;
        const DisplaySize shown = shownSize(input.context()->streams[stream]);
        // A side under 2 pixels counts as no size stated.
        if (shown.width < 2 || shown.height < 2)
            return std::nullopt;
        return shown;
    } catch (const MediaError&) {
        // A MediaError while opening or reading the header gives none instead of an error.
        return std::nullopt;
    }
}

} // namespace quillmark::media
