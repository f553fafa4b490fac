#pragma once

// The errors of the local 2× upscale, with the texts the user reads, and the
// details of "Print 2× could not run: …".

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/StillUpscale.h"
#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

class LocalUpscalerError : public std::runtime_error, public CodedError {
  public:
    enum class Kind { realESRGANUnavailable, couldNotFinish, metalFXUnavailable };

    // "Print 2× could not run: <detail>"
    static LocalUpscalerError realESRGANUnavailable(const std::string& detail);
    // "<engine title> could not finish this frame. The original was not saved in its place."
    static LocalUpscalerError couldNotFinish(StillUpscale engine);
    // "Studio 2× is not available on this computer. Fast 2× is still included."
    static LocalUpscalerError metalFXUnavailable();

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }
    std::optional<StillUpscale> engine() const { return engine_; }
    std::string errorDomain() const override { return "LocalUpscalerError"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(kind_); }

  private:
    LocalUpscalerError(Kind kind, const std::string& text, std::string detail,
                       std::optional<StillUpscale> engine);

    Kind kind_;
    std::string detail_;
    std::optional<StillUpscale> engine_;
};

namespace UpscaleDetail {

// "Model download failed (404)."
std::string downloadFailed(long status);
inline constexpr const char* archiveUnreadable = "The super-res model archive could not be unpacked.";
inline constexpr const char* modelMissing = "The ONNX model was missing after download.";
inline constexpr const char* noArchiveSet = "No model archive is set.";
inline constexpr const char* noChecksumSet = "No SHA-256 checksum is set for the model archive.";
inline constexpr const char* checksumMismatch = "The model archive does not match its SHA-256 checksum.";

} // namespace UpscaleDetail

} // namespace quillmark
