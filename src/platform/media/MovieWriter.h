#pragma once

// Writes an MP4 (or, for codecs MP4 does not carry, a QuickTime movie) from
// compressed packets passed through unchanged. Times are whole ticks of each
// track's own time scale; decode times must rise strictly and never pass the
// presentation time. Later writers (H.264 through libx264, AAC) add their
// tracks here too.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct AVPacket;

namespace quillmark::media {

enum class MovieFileType { mp4, mov };

struct PassthroughVideo {
    std::string codec;        // "h264", "hevc", "prores", "av1"
    std::uint32_t fourCC = 0; // sample description code, e.g. 'apcn'; 0 for the codec's own
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> configuration; // avcC, hvcC, av1C, or start-code parameter sets
    int timescale = 1000000;                 // ticks per second of the times given for this track
};

struct PassthroughAudio {
    std::string codec; // "aac"
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::uint8_t> configuration; // AudioSpecificConfig
    int timescale = 0;                       // ticks per second; the sample rate when 0
};

// H.264 High profile through libx264, fed with NV12 pictures.
struct H264Settings {
    int width = 0; // even
    int height = 0;
    std::int64_t bitRate = 0;  // bits per second
    int keyFrameInterval = 24; // at most this many pictures between key frames
    int expectedFrameRate = 24;
    bool allowFrameReordering = false;
};

// One NV12 picture to fill: the luma plane, then a plane of interleaved Cb/Cr.
class PictureBuffer {
  public:
    PictureBuffer();
    ~PictureBuffer();
    PictureBuffer(PictureBuffer&&) noexcept;
    PictureBuffer& operator=(PictureBuffer&&) noexcept;

    std::uint8_t* luma() const;
    int lumaStride() const;
    std::uint8_t* chroma() const;
    int chromaStride() const;

  private:
    friend class MovieWriter;
    struct Frame;
    std::unique_ptr<Frame> frame_;
};

class MovieWriter {
  public:
    // Creates the file; throws MediaError.
    MovieWriter(const std::filesystem::path& path, MovieFileType type);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Track numbers count from 0 in the order added; add every track before start().
    int addVideo(const PassthroughVideo& video);
    int addAudio(const PassthroughAudio& audio);
    // Opens the encoder at once; throws MediaError when it refuses the settings.
    // Its times are microseconds.
    int addH264(const H264Settings& settings);
    void start();

    // Throws MediaError when the muxer refuses the packet.
    void write(int track, std::span<const std::uint8_t> data, std::int64_t presentationTicks,
               std::int64_t decodeTicks, std::int64_t durationTicks, bool keyframe);

    // A picture of the encoder's size; throws MediaError when memory runs out.
    PictureBuffer makePicture(int track);
    // Encodes the picture, presented at `presentationMicroseconds` (rising strictly).
    void appendPicture(int track, PictureBuffer picture, std::int64_t presentationMicroseconds);

    // Drains the encoders, writes the movie index and closes the file.
    void finish();

  private:
    void drain(int track, bool last = false);
    void writeEncoded(int track, AVPacket* packet);
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::media
