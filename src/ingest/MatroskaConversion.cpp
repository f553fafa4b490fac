/*
 * Each conversion fills a ProxyJob and hands it to writeProxy on a writer thread, then blocks
 * until the write ends. The job holds the source track, optional audio track and formats, an
 * optional decoder, the target size, the destination and progress. remux copies a Matroska video
 * track whose format description can be built. reencode decodes VP8/VP9 with a PictureDecoder. It
 * reads Matroska through MatroskaReader and other containers through the media layer's
 * PacketReader, whose packets are adapted into MatroskaSample values. The job points at a reader
 * and decoder owned by the calling frame, so they must outlive the blocking writer call.
 */
#include "ingest/MatroskaConversion.h"

#include <exception>
#include <memory>
#include <optional>

#include "ingest/ContainerSniff.h"
#include "ingest/ConversionMessage.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/MatroskaFormats.h"
#include "ingest/MatroskaReader.h"
#include "ingest/PictureDecoder.h"
#include "ingest/ProxyWriter.h"
#include "ingest/WriterThread.h"
#include "platform/media/MediaError.h"
#include "platform/media/PacketReader.h"

namespace quillmark::MatroskaAccess {

namespace {

// Lowest track number first, so the choice is fixed.
const MatroskaTrack* firstTrack(const MatroskaReader& reader, MatroskaTrack::Kind kind,
                                const char* codecID = nullptr) {
    for (const auto& [number, track] : reader.tracks())
        if (track.kind == kind && (codecID == nullptr || track.codecID == codecID))
            return &track;
    return nullptr;
}

void addAudio(const MatroskaReader& reader, ProxyJob& job) {
    // Only the first AAC track is carried. A file whose sound uses any other codec leaves
    // job.audioTrack unset and gives a proxy without audio.
    if (const MatroskaTrack* audio = firstTrack(reader, MatroskaTrack::Kind::audio, "A_AAC")) {
        job.audioTrack = *audio;
        job.audioFormat = audioFormat(*audio);
    }
}

struct DecoderDeleter {
    // Pairs with picture_decoder_create so the decoder is destroyed on every exit after
    // startDecoder, including a throw from the writer.
    void operator()(PictureDecoder* decoder) const { picture_decoder_destroy(decoder); }
};

using Decoder = std::unique_ptr<PictureDecoder, DecoderDeleter>;

Decoder startDecoder(MasterCodec codec) {
    if (codec != MasterCodec::vp9 && codec != MasterCodec::vp8)
        throw Failure(conversionMessage(std::string_view("This picture is not VP8 or VP9.")));
    // The flag is true only for VP9; VP8 passes false.
    Decoder decoder(picture_decoder_create(codec == MasterCodec::vp9));
    if (!decoder)
        throw Failure(conversionMessage(std::string_view("The VP9 decoder failed to start.")));
    return decoder;
}

// A VP8/VP9 picture inside an MP4/MOV: the media layer demuxes the movie and
// the same decoder and writer make the proxy.
void reencodeMovie(const std::filesystem::path& master, const std::filesystem::path& destination,
                   const Progress& progress, std::stop_token stop) {
    std::optional<media::PacketReader> packets;
    try {
        packets.emplace(master, stop);
    } catch (const media::MediaError&) {
        // A demux error becomes the user-facing unreadable Failure, with the media layer's error
        // kept nested beneath it.
        std::throw_with_nested(Failure::unreadable());
    }
    const media::PacketStream& video = packets->video();
    if (video.index < 0)
        throw Failure(conversionMessage(std::string_view("No video track was found.")));
    const MasterCodec codec = video.codecName == "vp9"   ? MasterCodec::vp9
                              : video.codecName == "vp8" ? MasterCodec::vp8
                                                         : MasterCodec::other;
    Decoder decoder = startDecoder(codec);

    ProxyJob job;
    // Stream indexes start at 0 while Matroska track numbers start at 1. Each index is therefore
    // shifted by one here, for audio and in the samples below, so sample track numbers match these
    // track records.
    job.videoTrack.number = video.index + 1;
    job.videoTrack.kind = MatroskaTrack::Kind::video;
    job.videoTrack.codecID = codec == MasterCodec::vp9 ? "V_VP9" : "V_VP8";
    job.videoTrack.width = video.width;
    job.videoTrack.height = video.height;
    const media::PacketStream& audio = packets->audio();
    // Audio is kept only when it is AAC with a known rate, because the rate is divided into the
    // frame duration below and a zero rate would divide by zero.
    if (audio.index >= 0 && audio.codecName == "aac" && audio.sampleRate > 0) {
        MatroskaTrack track;
        track.number = audio.index + 1;
        track.kind = MatroskaTrack::Kind::audio;
        track.codecID = "A_AAC";
        track.codecPrivate = audio.configuration;
        track.sampleRate = audio.sampleRate;
        track.channels = audio.channels;
        // An AAC packet holds 1024 frames, so at 48000 Hz each packet lasts 1024/48000, about
        // 0.0213 s.
        track.defaultDuration = 1024.0 / audio.sampleRate;
        job.audioTrack = track;
        job.audioFormat = audioFormat(track);
    }
    // The lambdas capture a raw pointer into `packets`, which lives until this function returns,
    // after the blocking writer call.
    media::PacketReader* reader = &*packets;
    job.source.byteCount = reader->byteCount();
    job.source.position = [reader] { return reader->position(); };
    job.source.next = [reader]() -> std::optional<MatroskaSample> {
        try {
            auto packet = reader->next();
            if (!packet)
                return std::nullopt;
            return MatroskaSample{packet->stream + 1, packet->seconds, packet->duration, packet->keyframe,
                                  std::move(packet->data)};
        } catch (const media::MediaError&) {
            std::throw_with_nested(Failure::unreadable());
        }
    };
    job.decoder = decoder.get();
    // Odd sides lose one pixel, so a 1919x1081 picture gives a 1918x1080 proxy.
    job.width = evenProxySide(video.width);
    job.height = evenProxySide(video.height);
    job.destination = destination;
    job.progress = progress;
    onWriterThread([&job, stop] { writeProxy(job, stop); });
}

} // namespace

// Subtracting side % 2 drops the odd pixel: 1081 becomes 1080, 1 becomes 0 and is raised to 2, and
// 2 stays 2. In C++ a negative side has a remainder of 0 or -1, so -3 becomes -2 and then 2.
int evenProxySide(std::int64_t side) {
    const std::int64_t even = side - side % 2;
    return static_cast<int>(even <= 2 ? 2 : even);
}

void remux(const std::filesystem::path& master, const std::filesystem::path& destination,
           const Progress& progress, std::stop_token stop) {
    MatroskaReader reader(master);
    const MatroskaTrack* video = firstTrack(reader, MatroskaTrack::Kind::video);
    if (video == nullptr)
        throw Failure::unreadable();
    ProxyJob job;
    job.reader = &reader;
    job.videoTrack = *video;
    job.videoFormat = videoFormat(*video);
    // A track with no buildable format description cannot be copied, so it reads as unreadable
    // here. This covers VP8, VP9, other codecs and bad codec configuration.
    if (!job.videoFormat)
        throw Failure::unreadable();
    addAudio(reader, job);
    job.destination = destination;
    job.progress = progress;
    onWriterThread([&job, stop] { writeProxy(job, stop); });
}

void reencode(const std::filesystem::path& master, const std::filesystem::path& destination,
              const Progress& progress, std::stop_token stop) {
    if (!sniffFirstMebibyte(master).isMatroska) {
        reencodeMovie(master, destination, progress, stop);
        return;
    }
    MatroskaReader reader(master);
    const MatroskaTrack* video = firstTrack(reader, MatroskaTrack::Kind::video);
    if (video == nullptr)
        throw Failure(conversionMessage(std::string_view("No video track was found.")));
    // startDecoder rejects any codec ID that maps to neither VP8 nor VP9.
    Decoder decoder = startDecoder(masterCodecForCodecID(video->codecID));
    ProxyJob job;
    job.reader = &reader;
    job.videoTrack = *video;
    addAudio(reader, job);
    job.decoder = decoder.get();
    job.width = evenProxySide(video->width);
    job.height = evenProxySide(video->height);
    job.destination = destination;
    job.progress = progress;
    onWriterThread([&job, stop] { writeProxy(job, stop); });
}

} // namespace quillmark::MatroskaAccess
