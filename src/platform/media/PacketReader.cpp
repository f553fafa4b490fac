/*
 * Opens a media file and yields the compressed packets of its first video stream and first audio
 * stream, in the order the file holds them. Stream details are read once, when the reader is
 * built. next reuses one packet and copies its bytes out on each call. byteCount and position let
 * a caller show how far through the file reading has got.
 */
#include "platform/media/PacketReader.h"

#include "platform/foundation/Cancelled.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"

namespace quillmark::media {

namespace {

PacketStream describe(const MediaInput& input, int index) {
    PacketStream stream;
    stream.index = index;
    // No such stream: only the -1 index is set, and every other field stays empty or zero.
    if (index < 0)
        return stream;
    const AVCodecParameters* parameters = input.context()->streams[index]->codecpar;
    stream.codecName = avcodec_get_name(parameters->codec_id);
    stream.width = parameters->width;
    stream.height = parameters->height;
    stream.sampleRate = parameters->sample_rate;
    stream.channels = parameters->ch_layout.nb_channels;
    if (parameters->extradata != nullptr && parameters->extradata_size > 0)
        stream.configuration.assign(parameters->extradata,
                                    parameters->extradata + parameters->extradata_size);
    return stream;
}

} // namespace

// input must stay declared before video and audio, because their initializers read the opened
// file.
struct PacketReader::State {
    MediaInput input;
    PacketStream video;
    PacketStream audio;
    Packet packet = makePacket();
    std::uint64_t byteCount = 0;

    State(const std::filesystem::path& path, std::stop_token stop)
        : input(path, std::move(stop)), video(describe(input, input.firstVideoStream())),
          audio(describe(input, input.firstAudioStream())) {
        const std::int64_t size = avio_size(input.context()->pb);
        // An unknown or failing size reads as 0.
        byteCount = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    }
};

PacketReader::PacketReader(const std::filesystem::path& path, std::stop_token stop)
    : state_(std::make_unique<State>(path, std::move(stop))) {}

PacketReader::~PacketReader() = default;

const PacketStream& PacketReader::video() const {
    return state_->video;
}

const PacketStream& PacketReader::audio() const {
    return state_->audio;
}

std::uint64_t PacketReader::byteCount() const {
    return state_->byteCount;
}

std::uint64_t PacketReader::position() const {
    const std::int64_t position = avio_tell(state_->input.context()->pb);
    return position > 0 ? static_cast<std::uint64_t>(position) : 0;
}

std::optional<MediaPacket> PacketReader::next() {
    AVPacket* packet = state_->packet.get();
    while (true) {
        if (!state_->input.readPacket(packet, "read the file"))
            return std::nullopt;
        const int index = packet->stream_index;
        // Packets of any other stream, such as subtitles or a second audio track, are skipped.
        if (index != state_->video.index && index != state_->audio.index)
            continue;
        MediaPacket result;
        result.stream = index;
        // Falls back to the decode time when the packet has no presentation time.
        const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        result.seconds = state_->input.seconds(index, time);
        result.duration = state_->input.seconds(index, packet->duration);
        result.keyframe = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        // The bytes are copied because the same packet is reused on the next call.
        result.data.assign(packet->data, packet->data + packet->size);
        return result;
    }
}

} // namespace quillmark::media
