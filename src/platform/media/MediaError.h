#pragma once

// The one error of the media layer: an FFmpeg return code turned into its
// text once, with what the layer was doing when it failed.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark::media {

// FFmpeg's own text for a negative return code ("Invalid data found when
// processing input").
std::string ffmpegErrorText(int code);

class MediaError : public std::runtime_error, public CodedError {
  public:
    // `action` says what failed ("open the file"); `code` is FFmpeg's return
    // code, 0 when the failure is the layer's own (no stream, no decoder).
    MediaError(std::string_view action, int code);
    MediaError(std::string_view action, std::string_view detail);
    // The layer's own failure that still has the nearest FFmpeg code.
    MediaError(std::string_view action, int code, std::string_view detail);

    int code() const { return code_; }
    // The file cannot be opened or decoded at all: invalid data, a missing
    // demuxer, decoder or stream, a feature FFmpeg does not implement, or a
    // structure that ends before its file does.
    bool meansCannotOpen() const;
    // The file has no stream of the kind that was asked for.
    bool isMissingStream() const;
    std::string errorDomain() const override { return "FFmpeg"; }
    std::int64_t errorCode() const override { return code_; }

  private:
    int code_ = 0;
};

// Returns `code` when it is 0 or more; throws MediaError otherwise.
int check(int code, std::string_view action);

} // namespace quillmark::media
