#pragma once

// The two failures of the social composer that are its own; failures of the
// media layer (a frame that cannot be read, an encoder error) and
// cancellation pass through unchanged.

#include <cstdint>
#include <exception>
#include <string>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

class SocialComposerError : public std::exception, public CodedError {
  public:
    enum class Case { noVisual, cannotWrite };

    static SocialComposerError noVisual() { return SocialComposerError(Case::noVisual); }
    static SocialComposerError cannotWrite() { return SocialComposerError(Case::cannotWrite); }

    Case value() const { return case_; }
    const char* what() const noexcept override;
    std::string errorDomain() const override { return "SocialComposerError"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
    bool operator==(const SocialComposerError& other) const { return case_ == other.case_; }

  private:
    explicit SocialComposerError(Case value) : case_(value) {}
    Case case_;
};

} // namespace quillmark
