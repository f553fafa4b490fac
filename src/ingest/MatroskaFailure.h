#pragma once

// The one error of the Matroska reader and the proxy writers: a complete
// sentence for the user. A failure caused by the media layer carries its
// MediaError nested (std::throw_with_nested), so the failure log still
// names FFmpeg's code and text.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "log/FailureTexts.h"

namespace quillmark::MatroskaAccess {

// Every content problem of a Matroska/WebM file reads as this open-failure
// sentence.
inline constexpr std::string_view readFailureMessage = FailureTexts::cannotReadFile;

class Failure : public std::exception {
  public:
    explicit Failure(std::string message) : message(std::move(message)) {}

    // A content problem of the file being read.
    static Failure unreadable() { return Failure(std::string(readFailureMessage)); }

    const char* what() const noexcept override { return message.c_str(); }
    bool operator==(const Failure& other) const { return message == other.message; }

    std::string message;
};

} // namespace quillmark::MatroskaAccess
