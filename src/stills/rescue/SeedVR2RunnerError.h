#pragma once

// The errors of the creative upscale tool's route: a failed run with the line
// the user reads, no picture from the tool, and a refusal to run that the
// status line shows as it stands.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

class SeedVR2RunnerError : public std::runtime_error, public CodedError {
  public:
    enum class Kind { failed, noImage };

    // The text is the description as it stands.
    static SeedVR2RunnerError failed(const std::string& text);
    // "mflux-upscale-seedvr2 returned no image. Creative upscale did not run."
    static SeedVR2RunnerError noImage();

    Kind kind() const { return kind_; }
    std::string errorDomain() const override { return "SeedVR2RunnerError"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }

  private:
    SeedVR2RunnerError(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}

    Kind kind_;
};

// A message for the status line, raised when the local creative model cannot
// run at all (its description is the message).
class StatusLine : public std::runtime_error {
  public:
    explicit StatusLine(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};

} // namespace quillmark
