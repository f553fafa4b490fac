#pragma once

// What can go wrong while a still is redrawn by the image-edit service, each
// case with the one sentence the user reads. Two errors are equal when they
// are the same case with the same text.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

// The sentence of RescueError::missingKey, which the Rescue banner shows and
// the bulk upscale recognises (Rescue::creativeStopMessages).
inline constexpr std::string_view missingKeyMessage = "Add your OpenAI key in Settings to rescue this still.";

class RescueError : public std::runtime_error, public CodedError {
  public:
    enum class Kind {
        api,
        missingKey,
        needsDisclosure,
        unauthorized,
        rateLimited,
        timeout,
        unreachable,
        invalidStill,
        emptyResult,
        insecureAddress,
    };

    // The service's own words, trimmed; "OpenAI could not rescue this still."
    // when nothing is left.
    static RescueError api(std::string_view message);
    static RescueError missingKey();
    static RescueError needsDisclosure();
    static RescueError unauthorized();
    static RescueError rateLimited();
    static RescueError timeout();
    // "Quillmark could not reach <host>."
    static RescueError unreachable(std::string_view host);
    static RescueError invalidStill();
    static RescueError emptyResult();
    // The service's address is neither https nor the loopback address.
    static RescueError insecureAddress();

    Kind kind() const { return kind_; }
    std::string errorDomain() const override { return "RescueError"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }

    bool operator==(const RescueError& other) const {
        return kind_ == other.kind_ && std::string_view(what()) == other.what();
    }

  private:
    RescueError(Kind kind, const std::string& sentence) : std::runtime_error(sentence), kind_(kind) {}
    Kind kind_;
};

} // namespace quillmark
