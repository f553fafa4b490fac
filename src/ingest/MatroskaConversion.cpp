#include "ingest/MatroskaConversion.h"

#include <memory>
#include <optional>

#include "ingest/ConversionMessage.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/MatroskaFormats.h"
#include "ingest/MatroskaReader.h"
#include "ingest/PictureDecoder.h"
#include "ingest/ProxyWriter.h"
#include "ingest/WriterThread.h"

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
    if (const MatroskaTrack* audio = firstTrack(reader, MatroskaTrack::Kind::audio, "A_AAC")) {
        job.audioTrack = *audio;
        job.audioFormat = audioFormat(*audio);
    }
}

struct DecoderDeleter {
    void operator()(PictureDecoder* decoder) const { picture_decoder_destroy(decoder); }
};

} // namespace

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
    if (!job.videoFormat)
        throw Failure::unreadable();
    addAudio(reader, job);
    job.destination = destination;
    job.progress = progress;
    onWriterThread([&job, stop] { writeProxy(job, stop); });
}

void reencode(const std::filesystem::path& master, const std::filesystem::path& destination,
              const Progress& progress, std::stop_token stop) {
    MatroskaReader reader(master);
    const MatroskaTrack* video = firstTrack(reader, MatroskaTrack::Kind::video);
    if (video == nullptr)
        throw Failure(conversionMessage(std::string_view("No video track was found.")));
    const MasterCodec codec = masterCodecForCodecID(video->codecID);
    if (codec != MasterCodec::vp9 && codec != MasterCodec::vp8)
        throw Failure(conversionMessage(std::string_view("This picture is not VP8 or VP9.")));
    std::unique_ptr<PictureDecoder, DecoderDeleter> decoder(
        picture_decoder_create(codec == MasterCodec::vp9));
    if (!decoder)
        throw Failure(conversionMessage(std::string_view("The VP9 decoder failed to start.")));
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
