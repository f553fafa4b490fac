/*
 * Writes an MP4 or MOV file through FFmpeg's muxer, with three kinds of track. Passthrough video
 * and audio tracks take ready samples through write. H.264 tracks are encoded with libx264 from
 * NV12 PictureBuffers made by makePicture and passed to appendPicture. AAC tracks are fed PCM
 * through appendPcm. All tracks are added before start writes the header; finish then flushes the
 * encoders, writes the trailer and closes the file.
 */
#include "platform/media/MovieWriter.h"

#include "platform/media/LibraryLog.h"

#include <cstring>
#include <map>

#include "platform/media/FfmpegHandles.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieWriterAac.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace quillmark::media {

struct PictureBuffer::Frame {
    media::Frame frame;
};

PictureBuffer::PictureBuffer() = default;
PictureBuffer::~PictureBuffer() = default;
PictureBuffer::PictureBuffer(PictureBuffer&&) noexcept = default;
PictureBuffer& PictureBuffer::operator=(PictureBuffer&&) noexcept = default;
// NV12 keeps luma in the first plane and interleaved chroma pairs in the second, each with its own
// stride.
std::uint8_t* PictureBuffer::luma() const {
    return frame_->frame->data[0];
}
int PictureBuffer::lumaStride() const {
    return frame_->frame->linesize[0];
}
std::uint8_t* PictureBuffer::chroma() const {
    return frame_->frame->data[1];
}
int PictureBuffer::chromaStride() const {
    return frame_->frame->linesize[1];
}
int PictureBuffer::width() const {
    return frame_->frame->width;
}
int PictureBuffer::height() const {
    return frame_->frame->height;
}

// The copy takes a new reference to the same planes; no pixels are copied.
PictureBuffer PictureBuffer::shared() const {
    PictureBuffer copy;
    copy.frame_ = std::make_unique<Frame>(Frame{makeFrame()});
    check(av_frame_ref(copy.frame_->frame.get(), frame_->frame.get()), "share a picture");
    return copy;
}

struct MovieWriter::State {
    OutputContext context;
    MovieOptions options;
    std::map<int, CodecContext> encoders; // by track
    std::map<int, AacTrackEncoder> aac;   // by track
    // The last packet of each encoder waits for the next one to learn its
    // duration, so the movie's track runs to the end of its last picture.
    std::map<int, Packet> held;
    // The last positive duration of each track, used for a final packet whose duration is still
    // unknown.
    std::map<int, std::int64_t> lastDuration;
    // Indexed by track number, which relies on tracks being numbered in the order they were added.
    std::vector<AVRational> timeBases; // of the times the caller gives, per track
    // One packet reused by every write call.
    Packet packet = makePacket();
    bool started = false;
    bool finished = false;
};

namespace {

// The copy is followed by zeroed padding, which FFmpeg's readers expect. An empty configuration
// leaves the track without extradata.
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
    // Looks up FFmpeg's codec name, such as "h264" or "aac"; an unknown name throws.
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(name.c_str());
    if (descriptor == nullptr)
        throw MediaError("add a track", AVERROR_ENCODER_NOT_FOUND, "unknown codec " + name);
    return descriptor->id;
}

} // namespace

MovieWriter::MovieWriter(const std::filesystem::path& path, MovieFileType type, MovieOptions options)
    : state_(std::make_unique<State>()) {
    state_->options = options;
    quietLibraryLog();
    AVFormatContext* raw = nullptr;
    const char* format = type == MovieFileType::mp4 ? "mp4" : "mov";
    // The name stays with the muxer: moving the index to the front reopens the file by it.
    const std::string url = "file:" + std::filesystem::absolute(path).string();
    // The container is chosen by format name, not by the path's extension.
    check(avformat_alloc_output_context2(&raw, nullptr, format, url.c_str()), "create the movie");
    state_->context.reset(raw);
    // The context is already owned by state_, so a failed open still frees it.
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
    // Sample times are in ticks of 1/timescale seconds: with 600, one tick is 1/600 s.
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
    // A channel count of zero or less falls back to one channel with the default layout.
    av_channel_layout_default(&parameters->ch_layout, audio.channels > 0 ? audio.channels : 1);
    // Every passthrough audio track is declared with 1024 samples a frame.
    parameters->frame_size = 1024;
    setConfiguration(parameters, audio.configuration);
    // Without a timescale the sample rate serves, so one tick is one sample.
    stream->time_base = AVRational{1, audio.timescale > 0 ? audio.timescale : audio.sampleRate};
    state_->timeBases.push_back(stream->time_base);
    return stream->index;
}

int MovieWriter::addH264(const H264Settings& settings) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr)
        throw MediaError("open the H.264 encoder", AVERROR_ENCODER_NOT_FOUND);
    CodecContext encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        throw MediaError("open the H.264 encoder", AVERROR(ENOMEM));
    encoder->width = settings.width;
    encoder->height = settings.height;
    encoder->pix_fmt = AV_PIX_FMT_NV12;
    // Picture times default to microseconds when no tick rate is given.
    encoder->time_base = AVRational{1, settings.ticksPerSecond > 0 ? settings.ticksPerSecond : 1000000};
    encoder->framerate = AVRational{settings.expectedFrameRate, 1};
    // A constant-quality setting replaces the bit rate, which is then left unset.
    if (!settings.constantQuality)
        encoder->bit_rate = settings.bitRate;
    encoder->gop_size = settings.keyFrameInterval;
    // When reordering is not allowed, B-frames are forbidden, so decode order and presentation
    // order agree.
    encoder->max_b_frames = settings.allowFrameReordering ? 3 : 0;
    encoder->profile = FF_PROFILE_H264_HIGH;
    encoder->thread_count = 0; // one per core
    encoder->color_range = AVCOL_RANGE_MPEG;
    // A global header puts the parameter sets in the codec configuration, which MP4 and MOV sample
    // descriptions carry, instead of in every key frame.
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* raw = nullptr;
    if (settings.constantQuality)
        av_dict_set_int(&raw, "crf", *settings.constantQuality, 0);
    if (!settings.preset.empty())
        av_dict_set(&raw, "preset", settings.preset.c_str(), 0);
    // The dictionary is freed on every way out, including when opening throws.
    const std::unique_ptr<AVDictionary*, void (*)(AVDictionary**)> privateOptions(&raw, av_dict_free);
    check(avcodec_open2(encoder.get(), codec, privateOptions.get()), "open the H.264 encoder");

    AVStream* stream = avformat_new_stream(state_->context.get(), nullptr);
    if (stream == nullptr)
        throw MediaError("add a track", AVERROR(ENOMEM));
    // The parameters are copied after the encoder is open, so they include its configuration.
    check(avcodec_parameters_from_context(stream->codecpar, encoder.get()), "add a track");
    stream->time_base = encoder->time_base;
    stream->avg_frame_rate = encoder->framerate;
    state_->timeBases.push_back(encoder->time_base);
    // The encoder is kept under the stream's index, which is the track number callers pass back.
    state_->encoders.emplace(stream->index, std::move(encoder));
    return stream->index;
}

int MovieWriter::addAac(const EncodedAudio& audio) {
    AacTrackEncoder encoder(state_->context.get(), audio);
    const int track = encoder.track();
    state_->timeBases.push_back(state_->context->streams[track]->time_base);
    state_->aac.emplace(track, std::move(encoder));
    return track;
}

void MovieWriter::appendPcm(int track, std::span<const std::int16_t> interleaved,
                            double presentationSeconds) {
    state_->aac.at(track).append(interleaved, presentationSeconds);
}

PictureBuffer MovieWriter::makePicture(int track) {
    const AVCodecContext* encoder = state_->encoders.at(track).get();
    PictureBuffer picture;
    picture.frame_ = std::make_unique<PictureBuffer::Frame>(PictureBuffer::Frame{makeFrame()});
    AVFrame* frame = picture.frame_->frame.get();
    // Each call allocates a fresh NV12 buffer at the encoder's size with limited range, matching
    // the encoder's input.
    frame->format = AV_PIX_FMT_NV12;
    frame->width = encoder->width;
    frame->height = encoder->height;
    frame->color_range = AVCOL_RANGE_MPEG;
    check(av_frame_get_buffer(frame, 0), "make a picture buffer");
    return picture;
}

void MovieWriter::writeEncoded(int track, AVPacket* packet) {
    const AVCodecContext* encoder = state_->encoders.at(track).get();
    packet->stream_index = track;
    // The muxer may give the stream another time base at start, so times move from encoder ticks
    // to stream ticks.
    av_packet_rescale_ts(packet, encoder->time_base, state_->context->streams[track]->time_base);
    check(av_interleaved_write_frame(state_->context.get(), packet), "write a picture");
}

void MovieWriter::drain(int track, bool last) {
    AVCodecContext* encoder = state_->encoders.at(track).get();
    // operator[] creates an empty held packet on a track's first drain.
    Packet& held = state_->held[track];
    while (true) {
        Packet packet = makePacket();
        const int received = avcodec_receive_packet(encoder, packet.get());
        // EAGAIN means the encoder needs more pictures; EOF comes once a flush is complete.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            break;
        check(received, "encode a picture");
        // A packet is written only once the next one arrives. With decode times 0 and 40000, the
        // held packet gets duration 40000.
        if (held) {
            // Decode times rise by one picture each, also when pictures are reordered.
            const std::int64_t duration = packet->dts - held->dts;
            // A difference of zero or less leaves the encoder's own duration in place.
            if (duration > 0) {
                held->duration = duration;
                state_->lastDuration[track] = duration;
            }
            writeEncoded(track, held.get());
        }
        held = std::move(packet);
    }
    if (last && held) {
        // The final packet gets the track's last known duration, or else a 24th of a second. That
        // is den / 24 ticks of the 1/den time base: 41666 at a million ticks a second.
        if (held->duration <= 0)
            held->duration = state_->lastDuration.count(track) != 0 ? state_->lastDuration[track]
                                                                    : encoder->time_base.den / 24;
        writeEncoded(track, held.get());
        held.reset();
    }
}

// The picture is taken by value and stamped with its presentation time in encoder ticks. Drained
// packets are written at once, one packet behind the encoder.
void MovieWriter::appendPicture(int track, PictureBuffer picture, std::int64_t presentationTicks) {
    AVFrame* frame = picture.frame_->frame.get();
    frame->pts = presentationTicks;
    check(avcodec_send_frame(state_->encoders.at(track).get(), frame), "encode a picture");
    drain(track);
}

void MovieWriter::start() {
    AVDictionary* raw = nullptr;
    // Fast start asks the muxer to place the index before the samples.
    if (state_->options.fastStart)
        av_dict_set(&raw, "movflags", "+faststart", 0);
    const std::unique_ptr<AVDictionary*, void (*)(AVDictionary**)> options(&raw, av_dict_free);
    check(avformat_write_header(state_->context.get(), options.get()), "start the movie");
    state_->started = true;
}

void MovieWriter::write(int track, std::span<const std::uint8_t> data, std::int64_t presentationTicks,
                        std::int64_t decodeTicks, std::int64_t durationTicks, bool keyframe) {
    AVPacket* packet = state_->packet.get();
    // Each call copies the data into the shared packet after releasing its previous contents.
    av_packet_unref(packet);
    check(av_new_packet(packet, static_cast<int>(data.size())), "write a sample");
    std::memcpy(packet->data, data.data(), data.size());
    packet->stream_index = track;
    packet->pts = presentationTicks;
    packet->dts = decodeTicks;
    packet->duration = durationTicks;
    packet->flags = keyframe ? AV_PKT_FLAG_KEY : 0;
    // Times arrive in the time base the track was added with and are moved to the stream's.
    av_packet_rescale_ts(packet, state_->timeBases.at(static_cast<std::size_t>(track)),
                         state_->context->streams[track]->time_base);
    check(av_interleaved_write_frame(state_->context.get(), packet), "write a sample");
}

void MovieWriter::finish() {
    // finish needs a started movie that is not yet finished; a second call throws.
    if (!state_->started || state_->finished)
        throw MediaError("finish the movie", AVERROR(EINVAL), "the movie was not started");
    // Marked before flushing, so a failure partway still blocks another attempt.
    state_->finished = true;
    for (auto& [track, encoder] : state_->encoders) {
        // A null frame asks the encoder to flush, and the final drain writes its held packet.
        check(avcodec_send_frame(encoder.get(), nullptr), "finish the H.264 encoder");
        drain(track, true);
    }
    for (auto& [track, encoder] : state_->aac)
        encoder.finish();
    // The trailer is written only after every track is flushed, and then the file is closed.
    check(av_write_trailer(state_->context.get()), "finish the movie");
    check(avio_closep(&state_->context->pb), "finish the movie");
}

} // namespace quillmark::media
