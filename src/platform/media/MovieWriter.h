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
    void start();

    // Throws MediaError when the muxer refuses the packet.
    void write(int track, std::span<const std::uint8_t> data, std::int64_t presentationTicks,
               std::int64_t decodeTicks, std::int64_t durationTicks, bool keyframe);

    // Writes the movie index and closes the file.
    void finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::media
