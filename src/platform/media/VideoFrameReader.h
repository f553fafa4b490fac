#pragma once

// Decodes the pictures of a file's first video stream in presentation order
// and hands each one out as 32-bit BGRA. The decoder stays open between
// calls, so reading on through ascending times never starts over; frame
// grabs at given times build on it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace quillmark::media {

struct BgraPicture {
    double seconds = 0; // presentation time in the file
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width × 4 bytes per row, rows top to bottom
};

class VideoFrameReader {
  public:
    // Opens the file and the decoder of its first video stream; throws MediaError.
    explicit VideoFrameReader(const std::filesystem::path& path, std::stop_token stop = {});
    ~VideoFrameReader();
    VideoFrameReader(const VideoFrameReader&) = delete;
    VideoFrameReader& operator=(const VideoFrameReader&) = delete;

    int width() const;
    int height() const;

    // The next picture, none at the end of the stream. Throws MediaError when
    // decoding fails, Cancelled when the stop token was requested.
    std::optional<BgraPicture> next();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::media
