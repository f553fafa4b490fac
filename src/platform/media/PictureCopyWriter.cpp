/*
 * Copies the first video stream of a file, packet for packet, into a new MP4 or QuickTime movie
 * and adds one AAC sound track. The sound is either encoded here from PCM through AacTrackEncoder
 * or taken from AAC packets the caller passes. Calls go in order: one create overload, start, then
 * readPicture and writePicture pairs mixed with sound appends, then finish. readPicture leaves its
 * packet in held and writePicture sends that same packet, so each writePicture needs a readPicture
 * before it that returned a time. Sound uses its own written packet, so sound can go between the
 * two.
 */
#include "platform/media/PictureCopyWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/foundation/Cancelled.h"
#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaInput.h"
#include "platform/media/MovieWriterAac.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillmark::media {

struct PictureCopyWriter::State {
    MediaInput input;
    int sourcePicture = -1;
    OutputContext output;
    int picture = -1; // output track numbers
    int sound = -1;
    std::optional<AacTrackEncoder> encoder; // encode mode only
    AVRational soundTicks{1, 1};            // of the packet times the caller gives
    Packet held = makePacket();
    Packet written = makePacket();
    bool started = false;

    State(const std::filesystem::path& source, std::stop_token stop)
        : input(source, std::move(stop)), sourcePicture(input.firstVideoStream()) {}
};

PictureCopyWriter::PictureCopyWriter(const std::filesystem::path& source, std::stop_token stop)
    : state_(std::make_unique<State>(source, std::move(stop))) {}

PictureCopyWriter::~PictureCopyWriter() = default;

bool PictureCopyWriter::hasPicture() const {
    return state_->sourcePicture >= 0;
}

double PictureCopyWriter::pictureDurationSeconds() const {
    if (state_->sourcePicture < 0)
        return 0;
    const AVStream* stream = state_->input.context()->streams[state_->sourcePicture];
    // Stream duration comes first: 900000 ticks at 1/90000 gives 10 s. Otherwise the whole file's
    // duration in microseconds is used, and otherwise 0.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    const std::int64_t whole = state_->input.context()->duration;
    return whole != AV_NOPTS_VALUE && whole > 0 ? static_cast<double>(whole) / AV_TIME_BASE : 0;
}

void PictureCopyWriter::openOutput(const std::filesystem::path& destination) {
    if (state_->sourcePicture < 0)
        throw MediaError("create the copy", AVERROR_STREAM_NOT_FOUND, "the file has no picture");
    const AVStream* in = state_->input.context()->streams[state_->sourcePicture];
    // MP4 where it carries the picture's codec, else a QuickTime movie (ProRes).
    const AVOutputFormat* mp4 = av_guess_format("mp4", nullptr, nullptr);
    // avformat_query_codec answers 1 only when MP4 can carry the codec; for any other answer the
    // mov muxer is used.
    const bool useMp4 =
        mp4 != nullptr && avformat_query_codec(mp4, in->codecpar->codec_id, FF_COMPLIANCE_NORMAL) == 1;
    AVFormatContext* raw = nullptr;
    check(avformat_alloc_output_context2(&raw, nullptr, useMp4 ? "mp4" : "mov", nullptr), "create the copy");
    // The handle owns the context from here on, before the open below can throw.
    state_->output.reset(raw);
    // The file: prefix sends the path to the file protocol rather than having it read as another
    // protocol's URL.
    const std::string url = "file:" + std::filesystem::absolute(destination).string();
    check(avio_open(&raw->pb, url.c_str(), AVIO_FLAG_WRITE), "create the copy");

    AVStream* out = avformat_new_stream(raw, nullptr);
    if (out == nullptr)
        throw MediaError("add the picture track", AVERROR(ENOMEM));
    check(avcodec_parameters_copy(out->codecpar, in->codecpar), "add the picture track");
    // The source's sample description code is kept when the output format knows it for this codec.
    unsigned int tag = 0;
    const AVCodecTag* const* tags = raw->oformat->codec_tag;
    // The copied tag is cleared, letting the muxer choose one, only when the output format maps
    // the source tag to another codec and has a tag of its own for this codec.
    if (tags != nullptr && av_codec_get_id(tags, in->codecpar->codec_tag) != in->codecpar->codec_id &&
        av_codec_get_tag2(tags, in->codecpar->codec_id, &tag) != 0)
        out->codecpar->codec_tag = 0;
    // The same time base as the source, so picture times change only if the muxer alters it when
    // writing the header.
    out->time_base = in->time_base;
    out->avg_frame_rate = in->avg_frame_rate;
    out->r_frame_rate = in->r_frame_rate;
    out->disposition = AV_DISPOSITION_DEFAULT;
    for (int i = 0; i < in->nb_side_data; ++i) { // display matrix and the like
        const AVPacketSideData& data = in->side_data[i];
        std::uint8_t* copy = av_stream_new_side_data(out, data.type, data.size);
        if (copy == nullptr)
            throw MediaError("add the picture track", AVERROR(ENOMEM));
        // Each entry is copied byte for byte into side data that the output stream owns.
        std::memcpy(copy, data.data, data.size);
    }
    state_->picture = out->index;
}

void PictureCopyWriter::create(const std::filesystem::path& destination, const EncodedAudio& audio) {
    openOutput(destination);
    // The encoder's stream is added after the picture's, so the picture is track 0 and the sound
    // is track 1.
    state_->encoder.emplace(state_->output.get(), audio);
    state_->sound = state_->encoder->track();
}

void PictureCopyWriter::create(const std::filesystem::path& destination, const PassthroughAudio& audio) {
    openOutput(destination);
    AVStream* stream = avformat_new_stream(state_->output.get(), nullptr);
    if (stream == nullptr)
        throw MediaError("add the sound track", AVERROR(ENOMEM));
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = AV_CODEC_ID_AAC;
    parameters->sample_rate = audio.sampleRate;
    // At least one channel, with the default layout for that count.
    av_channel_layout_default(&parameters->ch_layout, audio.channels > 0 ? audio.channels : 1);
    parameters->frame_size = 1024;
    if (!audio.configuration.empty()) {
        // Zeroed padding follows the configuration, as FFmpeg requires of extra data.
        parameters->extradata =
            static_cast<std::uint8_t*>(av_mallocz(audio.configuration.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (parameters->extradata == nullptr)
            throw MediaError("add the sound track", AVERROR(ENOMEM));
        std::memcpy(parameters->extradata, audio.configuration.data(), audio.configuration.size());
        parameters->extradata_size = static_cast<int>(audio.configuration.size());
    }
    // Ticks of the caller's timescale, or of the sample rate when none is given: at 48000 Hz,
    // 96000 ticks is 2 s.
    stream->time_base = AVRational{1, audio.timescale > 0 ? audio.timescale : audio.sampleRate};
    // Kept separately because writing the header may change the stream's time base, while the
    // caller's ticks stay the same.
    state_->soundTicks = stream->time_base;
    state_->sound = stream->index;
}

void PictureCopyWriter::start() {
    // Every track must exist by now, because no stream can be added after the header.
    check(avformat_write_header(state_->output.get(), nullptr), "start the copy");
    state_->started = true;
}

std::optional<double> PictureCopyWriter::readPicture() {
    AVPacket* packet = state_->held.get();
    while (true) {
        if (!state_->input.readPacket(packet, "read the picture"))
            return std::nullopt;
        // Sound and all other source packets are skipped; only the picture stream is copied.
        if (packet->stream_index != state_->sourcePicture)
            continue;
        const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        return state_->input.seconds(state_->sourcePicture, time);
    }
}

void PictureCopyWriter::writePicture() {
    AVPacket* packet = state_->held.get();
    const AVStream* in = state_->input.context()->streams[state_->sourcePicture];
    packet->stream_index = state_->picture;
    // The source's byte position means nothing in the new file.
    packet->pos = -1;
    av_packet_rescale_ts(packet, in->time_base, state_->output->streams[state_->picture]->time_base);
    check(av_interleaved_write_frame(state_->output.get(), packet), "write a picture");
}

void PictureCopyWriter::appendPcm(std::span<const std::int16_t> interleaved, double presentationSeconds) {
    // Only the encode-mode create sets up an encoder, so a passthrough copy refuses PCM.
    if (!state_->encoder)
        throw MediaError("encode the sound", AVERROR(EINVAL), "the copy takes sound packets");
    state_->encoder->append(interleaved, presentationSeconds);
}

void PictureCopyWriter::appendAudioPacket(std::span<const std::uint8_t> data, std::int64_t presentationTicks,
                                          std::int64_t durationTicks) {
    AVPacket* packet = state_->written.get();
    av_packet_unref(packet);
    check(av_new_packet(packet, static_cast<int>(data.size())), "write the sound");
    if (!data.empty())
        std::memcpy(packet->data, data.data(), data.size());
    packet->stream_index = state_->sound;
    packet->pts = presentationTicks;
    // AAC packets are not reordered, so decode time equals presentation time, and every packet is
    // marked as a key frame.
    packet->dts = presentationTicks;
    packet->duration = durationTicks;
    packet->flags = AV_PKT_FLAG_KEY;
    // Converts from the caller's ticks to whatever time base the muxer settled on.
    av_packet_rescale_ts(packet, state_->soundTicks, state_->output->streams[state_->sound]->time_base);
    check(av_interleaved_write_frame(state_->output.get(), packet), "write the sound");
}

void PictureCopyWriter::finish() {
    if (!state_->started)
        throw MediaError("finish the copy", AVERROR(EINVAL), "the copy was not started");
    // The encoder's last packets go in before the trailer writes the index.
    if (state_->encoder)
        state_->encoder->finish();
    check(av_write_trailer(state_->output.get()), "finish the copy");
    // The file is closed here, after the trailer; the context itself is left to the handle.
    check(avio_closep(&state_->output->pb), "finish the copy");
}

} // namespace quillmark::media
