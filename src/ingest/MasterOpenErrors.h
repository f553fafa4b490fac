#pragma once

// What the user is told when a master cannot be opened or prepared.

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark::MasterOpen {

// A master the media stack could not open, with the sentence for the user.
class Failure : public std::exception {
  public:
    explicit Failure(std::string message) : message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }
    bool operator==(const Failure& other) const { return message == other.message; }
    std::string message;
};

// True for errors of the media stack that mean the file cannot be opened or
// decoded: an FFmpeg "invalid data", missing demuxer, decoder or stream,
// "not implemented" or "patch welcome", or any error whose description,
// trimmed, is "Cannot Open" or "Cannot Decode" in any letter case.
bool isCannotOpenError(const std::exception& error);

// The sentence for a master the media stack cannot open, chosen from a sniff
// of its first mebibyte. Never fails.
std::string openFailureMessage(const std::filesystem::path& url);
std::string failureMessage(std::string_view codecID, bool hasAV1Marker);

} // namespace quillmark::MasterOpen

namespace quillmark {

class MediaCompatibilityError : public std::exception, public CodedError {
  public:
    enum class Case { probeTimedOut };
    static MediaCompatibilityError probeTimedOut() { return MediaCompatibilityError(Case::probeTimedOut); }

    Case value() const { return case_; }
    const char* what() const noexcept override;
    std::string errorDomain() const override { return "MediaCompatibilityError"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
    bool operator==(const MediaCompatibilityError& other) const { return case_ == other.case_; }

  private:
    explicit MediaCompatibilityError(Case value) : case_(value) {}
    Case case_;
};

class PictureConvertLimit : public std::exception, public CodedError {
  public:
    enum class Case { useVLC };
    static PictureConvertLimit useVLC() { return PictureConvertLimit(Case::useVLC); }

    Case value() const { return case_; }
    const char* what() const noexcept override;
    std::string errorDomain() const override { return "PictureConvertLimit"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
    bool operator==(const PictureConvertLimit& other) const { return case_ == other.case_; }

  private:
    explicit PictureConvertLimit(Case value) : case_(value) {}
    Case case_;
};

} // namespace quillmark
