/*
 * Builds MediaError messages from FFmpeg return codes. It also supplies small helpers that turn
 * failed FFmpeg calls and failed allocations into that error.
 */
#include "platform/media/MediaError.h"

#include <array>

#include <fmt/format.h>

#include "platform/media/FfmpegHandles.h"

extern "C" {
#include <libavutil/error.h>
}

namespace quillmark::media {

std::string ffmpegErrorText(int code) {
    // The buffer holds FFmpeg's longest text with room to spare. When av_strerror reports it has
    // no text for the code, the number itself is reported.
    std::array<char, AV_ERROR_MAX_STRING_SIZE + 64> text{};
    if (av_strerror(code, text.data(), text.size()) < 0)
        return fmt::format("Media error {}", code);
    return std::string(text.data());
}

// The message reads "Could not <action>: <FFmpeg's text>.". The detail-only form below leaves the
// code at 0.
MediaError::MediaError(std::string_view action, int code)
    : std::runtime_error(fmt::format("Could not {}: {}.", action, ffmpegErrorText(code))), code_(code) {}

MediaError::MediaError(std::string_view action, std::string_view detail)
    : std::runtime_error(fmt::format("Could not {}: {}.", action, detail)) {}

MediaError::MediaError(std::string_view action, int code, std::string_view detail)
    : std::runtime_error(fmt::format("Could not {}: {}.", action, detail)), code_(code) {}

bool MediaError::meansCannotOpen() const {
    // A linear scan over seven negative codes, so a code of 0 from the layer's own failures never
    // matches.
    static constexpr std::array codes{AVERROR_INVALIDDATA,
                                      AVERROR_DEMUXER_NOT_FOUND,
                                      AVERROR_DECODER_NOT_FOUND,
                                      AVERROR_STREAM_NOT_FOUND,
                                      AVERROR_PATCHWELCOME,
                                      AVERROR(ENOSYS),
                                      AVERROR_EOF};
    for (int candidate : codes)
        if (code_ == candidate)
            return true;
    return false;
}

bool MediaError::isMissingStream() const {
    return code_ == AVERROR_STREAM_NOT_FOUND;
}

int check(int code, std::string_view action) {
    // Non-negative results pass through unchanged, so callers can use the counts and indexes
    // FFmpeg returns.
    if (code < 0)
        throw MediaError(action, code);
    return code;
}

Frame makeFrame() {
    // A null allocation becomes an out-of-memory error, so a returned handle is never empty.
    Frame frame(av_frame_alloc());
    if (!frame)
        throw MediaError("allocate a frame", AVERROR(ENOMEM));
    return frame;
}

Packet makePacket() {
    Packet packet(av_packet_alloc());
    if (!packet)
        throw MediaError("allocate a packet", AVERROR(ENOMEM));
    return packet;
}

} // namespace quillmark::media
