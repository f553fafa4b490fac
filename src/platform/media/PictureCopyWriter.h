#pragma once

// Writes a copy of a movie whose picture packets go across untouched (times,
// key flags, codec configuration and display matrix kept) beside a new sound
// track: either 16-bit PCM encoded to AAC here, or AAC packets passed through.
// The copy is an MP4, or a QuickTime movie when MP4 cannot carry the picture.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>

#include "platform/media/MovieWriter.h"

namespace quillmark::media {

class PictureCopyWriter {
  public:
    // Opens the source; throws MediaError when it cannot be read.
    explicit PictureCopyWriter(const std::filesystem::path& source, std::stop_token stop = {});
    ~PictureCopyWriter();
    PictureCopyWriter(const PictureCopyWriter&) = delete;
    PictureCopyWriter& operator=(const PictureCopyWriter&) = delete;

    bool hasPicture() const;
    // Length of the picture track; 0 when unknown.
    double pictureDurationSeconds() const;

    // Create the destination with the picture track and one sound track; throw
    // MediaError when the file or a track cannot be made.
    void create(const std::filesystem::path& destination, const EncodedAudio& audio);
    void create(const std::filesystem::path& destination, const PassthroughAudio& audio);
    // Writes the file header; throws MediaError.
    void start();

    // Reads the next picture packet of the source and holds it; its
    // presentation time in seconds, none at the end. Throws MediaError,
    // Cancelled when the stop token was requested.
    std::optional<double> readPicture();
    // Writes the held picture packet; throws MediaError.
    void writePicture();

    // Encode mode: interleaved frames that follow the previous ones without a
    // gap; the first call's time places the whole track. Throws MediaError.
    void appendPcm(std::span<const std::int16_t> interleaved, double presentationSeconds);
    // Passthrough mode: one packet at ticks of the track's time scale.
    void appendAudioPacket(std::span<const std::uint8_t> data, std::int64_t presentationTicks,
                           std::int64_t durationTicks);

    // Drains the encoder, writes the movie index and closes the file; throws MediaError.
    void finish();

  private:
    void openOutput(const std::filesystem::path& destination);
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace quillmark::media
