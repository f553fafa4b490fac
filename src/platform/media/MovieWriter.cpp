#include "platform/media/MovieWriter.h"

#include <cstring>

#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaError.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillmark::media {

struct MovieWriter::State {
    OutputContext context;
    std::vector<AVRational> timeBases; // of the times the caller gives, per track
    Packet packet = makePacket();
    bool started = false;
    bool finished = false;
};

namespace {

void setConfiguration(AVCodecParameters* parameters, const std::vector<std::uint8_t>& configuration) {
    if (configuration.empty())
        return;
    parameters->extradata =
        static_cast<std::uint8_t*>(av_mallocz(configuration.size() + AV_INPUT_BUFFER_PADDING_SIZE));
    if (parameters->extradata == nullptr)
        throw MediaError("add a track", AVERROR(ENOMEM));
    std::memcpy(parameters->extradata, configuration.data(), configuration.size());
    parameters->extradata_size = static_cast<int>(configuration.size());
}

AVCodecID codecID(const std::string& name) {
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(name.c_str());
    if (descriptor == nullptr)
        throw MediaError("add a track", AVERROR_ENCODER_NOT_FOUND, "unknown codec " + name);
    return descriptor->id;
}

} // namespace

MovieWriter::MovieWriter(const std::filesystem::path& path, MovieFileType type)
    : state_(std::make_unique<State>()) {
    AVFormatContext* raw = nullptr;
    const char* format = type == MovieFileType::mp4 ? "mp4" : "mov";
    check(avformat_alloc_output_context2(&raw, nullptr, format, nullptr), "create the movie");
    state_->context.reset(raw);
    const std::string url = "file:" + std::filesystem::absolute(path).string();
    check(avio_open(&raw->pb, url.c_str(), AVIO_FLAG_WRITE), "create the movie");
}

MovieWriter::~MovieWriter() = default;

int MovieWriter::addVideo(const PassthroughVideo& video) {
    AVStream* stream = avformat_new_stream(state_->context.get(), nullptr);
    if (stream == nullptr)
        throw MediaError("add a track", AVERROR(ENOMEM));
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    parameters->codec_id = codecID(video.codec);
    if (video.fourCC != 0)
        parameters->codec_tag = __builtin_bswap32(video.fourCC); // FFmpeg keeps codes little-endian
    parameters->width = video.width;
    parameters->height = video.height;
    setConfiguration(parameters, video.configuration);
    stream->time_base = AVRational{1, video.timescale};
    state_->timeBases.push_back(stream->time_base);
    return stream->index;
}

int MovieWriter::addAudio(const PassthroughAudio& audio) {
    AVStream* stream = avformat_new_stream(state_->context.get(), nullptr);
    if (stream == nullptr)
        throw MediaError("add a track", AVERROR(ENOMEM));
    AVCodecParameters* parameters = stream->codecpar;
    parameters->codec_type = AVMEDIA_TYPE_AUDIO;
    parameters->codec_id = codecID(audio.codec);
    parameters->sample_rate = audio.sampleRate;
    av_channel_layout_default(&parameters->ch_layout, audio.channels > 0 ? audio.channels : 1);
    parameters->frame_size = 1024;
    setConfiguration(parameters, audio.configuration);
    stream->time_base = AVRational{1, audio.timescale > 0 ? audio.timescale : audio.sampleRate};
    state_->timeBases.push_back(stream->time_base);
    return stream->index;
}

void MovieWriter::start() {
    check(avformat_write_header(state_->context.get(), nullptr), "start the movie");
    state_->started = true;
}

void MovieWriter::write(int track, std::span<const std::uint8_t> data, std::int64_t presentationTicks,
                        std::int64_t decodeTicks, std::int64_t durationTicks, bool keyframe) {
    AVPacket* packet = state_->packet.get();
    av_packet_unref(packet);
    check(av_new_packet(packet, static_cast<int>(data.size())), "write a sample");
    std::memcpy(packet->data, data.data(), data.size());
    packet->stream_index = track;
    packet->pts = presentationTicks;
    packet->dts = decodeTicks;
    packet->duration = durationTicks;
    packet->flags = keyframe ? AV_PKT_FLAG_KEY : 0;
    av_packet_rescale_ts(packet, state_->timeBases.at(static_cast<std::size_t>(track)),
                         state_->context->streams[track]->time_base);
    check(av_interleaved_write_frame(state_->context.get(), packet), "write a sample");
}

void MovieWriter::finish() {
    if (!state_->started || state_->finished)
        throw MediaError("finish the movie", AVERROR(EINVAL), "the movie was not started");
    state_->finished = true;
    check(av_write_trailer(state_->context.get()), "finish the movie");
    check(avio_closep(&state_->context->pb), "finish the movie");
}

} // namespace quillmark::media
