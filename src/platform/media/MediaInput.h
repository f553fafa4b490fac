#pragma once

// A media file opened for reading by the media layer. Only the local file
// protocol is allowed, so neither a path nor a reference inside a file can
// reach another protocol. A requested stop interrupts every blocking read.

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/media/FfmpegHandles.h"

namespace quillmark::media {

class MediaInput {
  public:
    // How much is read when the file opens: the stream table, which decodes the
    // first packets of each stream, or the container's header alone.
    enum class Reading { streamTable, headerOnly };

    // Opens the file and reads its stream table (or header); throws MediaError.
    explicit MediaInput(const std::filesystem::path& path, std::stop_token stop = {},
                        Reading reading = Reading::streamTable);

    AVFormatContext* context() const { return context_.get(); }
    std::string formatName() const;
    // MP4, MOV and their relatives (3GP, M4A, M4V).
    bool isMovieFamily() const;
    // Files that hold sound alone by their nature (MP3, WAV, AIFF, AAC, CAF, FLAC).
    bool isAudioFamily() const;
    bool stopRequested() const { return stop_->stop_requested(); }

    // The first video stream that is a picture sequence (cover art is not), or -1.
    int firstVideoStream() const;
    // The first audio stream, or -1.
    int firstAudioStream() const;

    // Reads the next packet of any stream into `packet` (its old contents are
    // released). False at the end of the file; throws Cancelled when a stop
    // was requested and MediaError, naming `action`, on a read error.
    bool readPacket(AVPacket* packet, std::string_view action) const;

    // Seconds of a stream time stamp; 0 for AV_NOPTS_VALUE.
    double seconds(int stream, std::int64_t timestamp) const;

  private:
    std::unique_ptr<std::stop_token> stop_; // the interrupt callback points at it
    InputContext context_;
};

} // namespace quillmark::media
