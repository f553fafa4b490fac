#pragma once

// The refusals of the Share folder writer and the preview server. Failures
// of the file system pass through as the platform's own errors.

#include <cstdint>
#include <exception>
#include <string>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

class ShareComposerError : public std::exception, public CodedError {
  public:
    enum class Case { noPack, noImages, invalidPasscode, cannotWrite, cannotPreview };

    static ShareComposerError noPack() { return ShareComposerError(Case::noPack); }
    static ShareComposerError noImages() { return ShareComposerError(Case::noImages); }
    static ShareComposerError invalidPasscode() { return ShareComposerError(Case::invalidPasscode); }
    static ShareComposerError cannotWrite() { return ShareComposerError(Case::cannotWrite); }
    static ShareComposerError cannotPreview() { return ShareComposerError(Case::cannotPreview); }

    Case value() const { return case_; }
    const char* what() const noexcept override;
    std::string errorDomain() const override { return "ShareComposerError"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
    bool operator==(const ShareComposerError& other) const { return case_ == other.case_; }

  private:
    explicit ShareComposerError(Case value) : case_(value) {}
    Case case_;
};

} // namespace quillmark
