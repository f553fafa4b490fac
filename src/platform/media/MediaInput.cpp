/*
 * Opens a media file through FFmpeg for the media layer's readers. The constructor ties FFmpeg's
 * interrupt callback to a stop token, limits reading to the file protocol and may read the stream
 * table. The other methods name the container family, find streams, convert time stamps and read
 * packets, turning a requested stop into Cancelled.
 */
#include "platform/media/MediaInput.h"

#include "platform/media/LibraryLog.h"

#include <array>
#include <mutex>
#include <string_view>

#include "platform/foundation/Cancelled.h"
#include "platform/media/MediaError.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace quillmark::media {

namespace {

int interrupted(void* opaque) {
    // FFmpeg polls this during blocking reads; a nonzero answer aborts the read in progress.
    return static_cast<std::stop_token*>(opaque)->stop_requested() ? 1 : 0;
}

// Frees the option dictionary on every way out of the constructor, a throw included.
struct Options {
    AVDictionary* dictionary = nullptr;
    ~Options() { av_dict_free(&dictionary); }
};

} // namespace

MediaInput::MediaInput(const std::filesystem::path& path, std::stop_token stop, Reading reading)
    : stop_(std::make_unique<std::stop_token>(std::move(stop))) {
    quietLibraryLog();
    AVFormatContext* raw = avformat_alloc_context();
    if (raw == nullptr)
        throw MediaError("open the file", AVERROR(ENOMEM));
    raw->interrupt_callback.callback = &interrupted;
    raw->interrupt_callback.opaque = stop_.get();
    Options options;
    // With only file allowed, FFmpeg refuses any other protocol named by a path or by a reference
    // inside the file.
    av_dict_set(&options.dictionary, "protocol_whitelist", "file", 0);
    // The explicit protocol keeps a colon in a file name from naming another one.
    const std::string url = "file:" + std::filesystem::absolute(path).string();
    const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &options.dictionary);
    if (opened < 0)
        throw MediaError("open the file", opened); // avformat_open_input freed the context
    context_.reset(raw);
    if (reading == Reading::streamTable)
        check(avformat_find_stream_info(context_.get(), nullptr), "read the streams of the file");
}

std::string MediaInput::formatName() const {
    return context_->iformat != nullptr && context_->iformat->name != nullptr ? context_->iformat->name : "";
}

bool MediaInput::isMovieFamily() const {
    // FFmpeg's MP4/MOV demuxer is named by a comma list that starts with these two names.
    return formatName().starts_with("mov,mp4");
}

bool MediaInput::isAudioFamily() const {
    static constexpr std::array<std::string_view, 6> names{"mp3", "wav", "aiff", "aac", "caf", "flac"};
    const std::string name = formatName();
    // Names must match whole, not as one entry of a comma list.
    for (auto candidate : names)
        if (name == candidate)
            return true;
    return false;
}

int MediaInput::firstVideoStream() const {
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
        const AVStream* stream = context_->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int MediaInput::firstAudioStream() const {
    for (unsigned i = 0; i < context_->nb_streams; ++i)
        if (context_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            return static_cast<int>(i);
    return -1;
}

double MediaInput::seconds(int stream, std::int64_t timestamp) const {
    if (timestamp == AV_NOPTS_VALUE || stream < 0)
        return 0;
    // Ticks times the stream's time base: 90000 ticks at 1/90000 is one second.
    return static_cast<double>(timestamp) * av_q2d(context_->streams[stream]->time_base);
}

bool MediaInput::readPacket(AVPacket* packet, std::string_view action) const {
    // Unreferencing first releases the previous packet before the packet is filled again.
    av_packet_unref(packet);
    const int read = av_read_frame(context_.get(), packet);
    // The stop is checked before the result, so an aborted read is reported as Cancelled rather
    // than as an error or the end of the file.
    if (stopRequested())
        throw Cancelled();
    if (read == AVERROR_EOF)
        return false;
    check(read, action);
    return true;
}

} // namespace quillmark::media
