#pragma once

// Writes an MP4 (or, for codecs MP4 does not carry, a QuickTime movie) from
// compressed packets passed through unchanged, from pictures encoded here to
// H.264 (libx264) and from 16-bit PCM encoded here to AAC. Times of packets
// are whole ticks of each track's own time scale; decode times must rise
// strictly and never pass the presentation time.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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
    std::int64_t bitRate = 0; // bits per second (average); unused with constantQuality
    // libx264's constant rate factor (0…51, lower is better) in place of a bit rate.
    std::optional<int> constantQuality;
    std::string preset;        // libx264's speed preset ("medium", …); empty: its default
    int keyFrameInterval = 24; // at most this many pictures between key frames
    int expectedFrameRate = 24;
    bool allowFrameReordering = false;
    // Ticks per second of the times given to appendPicture.
    int ticksPerSecond = 1000000;
};

// PCM in, AAC out.
struct EncodedAudio {
    int sampleRate = 44100;
    int channels = 2; // 1 or 2
    std::int64_t bitRate = 160000;
};

struct MovieOptions {
    // The movie index goes before the media data (one more pass over the file
    // when it is finished), so players can start before the whole file is read.
    bool fastStart = false;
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
    int width() const;
    int height() const;

    // Another picture on the same planes, for showing one picture twice.
    PictureBuffer shared() const;

  private:
    friend class MovieWriter;
    struct Frame;
    std::unique_ptr<Frame> frame_;
};

class MovieWriter {
  public:
    // Creates the file; throws MediaError.
    MovieWriter(const std::filesystem::path& path, MovieFileType type, MovieOptions options = {});
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Track numbers count from 0 in the order added; add every track before start().
    int addVideo(const PassthroughVideo& video);
    int addAudio(const PassthroughAudio& audio);
    // Opens the encoder at once; throws MediaError when it refuses the settings.
    // Its times are microseconds.
    int addH264(const H264Settings& settings);
    // Opens the AAC encoder at once; throws MediaError.
    int addAac(const EncodedAudio& audio);
    void start();

    // Throws MediaError when the muxer refuses the packet.
    void write(int track, std::span<const std::uint8_t> data, std::int64_t presentationTicks,
               std::int64_t decodeTicks, std::int64_t durationTicks, bool keyframe);

    // A picture of the encoder's size; throws MediaError when memory runs out.
    PictureBuffer makePicture(int track);
    // Encodes the picture, presented at `presentationTicks` (the track's
    // ticksPerSecond, microseconds by default; rising strictly).
    void appendPicture(int track, PictureBuffer picture, std::int64_t presentationTicks);

    // Encodes interleaved PCM of an AAC track: frames that follow the previous
    // ones without a gap; the first call's time places the whole track.
    void appendPcm(int track, std::span<const std::int16_t> interleaved, double presentationSeconds);

    // Drains the encoders, writes the movie index and closes the file.
    void finish();

  private:
    void drain(int track, bool last = false);
    void writeEncoded(int track, AVPacket* packet);
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::media
