#pragma once

// Hands out the compressed packets of a file's first video stream and first
// audio stream in file order, with their times in seconds, without decoding.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quillmark::media {

struct MediaPacket {
    int stream = 0;
    double seconds = 0;  // presentation time
    double duration = 0; // 0 when unknown
    bool keyframe = false;
    std::vector<std::uint8_t> data;
};

struct PacketStream {
    int index = -1; // -1 when the file has none
    std::string codecName;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::uint8_t> configuration; // the codec's extra data
};

class PacketReader {
  public:
    // Throws MediaError when the file cannot be opened.
    explicit PacketReader(const std::filesystem::path& path, std::stop_token stop = {});
    ~PacketReader();
    PacketReader(const PacketReader&) = delete;
    PacketReader& operator=(const PacketReader&) = delete;

    const PacketStream& video() const;
    const PacketStream& audio() const;
    std::uint64_t byteCount() const;
    std::uint64_t position() const;

    // The next packet of either stream; none at the end. Throws MediaError,
    // Cancelled when the stop token was requested.
    std::optional<MediaPacket> next();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::media
