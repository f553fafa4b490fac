/*
 * Declares an error that is both a standard exception and a coded error. Its domain, code and
 * message all derive from the single stored case.
 */
#pragma once

// The errors a still analysis run raises itself or through its thumbnail
// helpers; each reads as one sentence for the user.

#include <cstdint>
#include <exception>
#include <string>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

class MediaAnalyzerError : public std::exception, public CodedError {
  public:
    enum class Case { invalidVideo, noVideoTrack, noFrames, cannotCreateCache, cannotWriteThumbnail };

    static MediaAnalyzerError invalidVideo() { return MediaAnalyzerError(Case::invalidVideo); }
    static MediaAnalyzerError noVideoTrack() { return MediaAnalyzerError(Case::noVideoTrack); }
    static MediaAnalyzerError noFrames() { return MediaAnalyzerError(Case::noFrames); }
    static MediaAnalyzerError cannotCreateCache() { return MediaAnalyzerError(Case::cannotCreateCache); }
    static MediaAnalyzerError cannotWriteThumbnail() {
        return MediaAnalyzerError(Case::cannotWriteThumbnail);
    }

    Case value() const { return case_; }
    const char* what() const noexcept override;
    std::string errorDomain() const override { return "MediaAnalyzerError"; }
    // The code is the enumerator's position, so invalidVideo is 0 and cannotWriteThumbnail is 4;
    // reordering the enum changes every later code.
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
    // Two errors are equal when their cases match, whatever factory made them.
    bool operator==(const MediaAnalyzerError& other) const { return case_ == other.case_; }

  private:
    // The constructor is private, so each instance comes from one of the named factories above.
    explicit MediaAnalyzerError(Case value) : case_(value) {}
    Case case_;
};

} // namespace quillmark
