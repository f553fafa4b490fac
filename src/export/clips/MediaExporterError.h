#pragma once

// The one error of the clip writers, the pack documents and the content-pack
// export: each reads as one sentence for the user.

#include <cstdint>
#include <exception>
#include <string>

#include "platform/foundation/ErrorDetails.h"

namespace quillmark {

class MediaExporterError : public std::exception, public CodedError {
  public:
    enum class Case {
        clipExportFailed,
        noSelectedAssets,
        invalidVideo,
        cannotCreateImage,
        cannotEncodeImage,
        cannotCreateExporter,
        cannotCreatePDF,
        cannotCommitOutput,
    };

    // "A video clip could not be exported: " followed by the detail as it is.
    static MediaExporterError clipExportFailed(std::string detail);
    static MediaExporterError noSelectedAssets() { return MediaExporterError(Case::noSelectedAssets); }
    static MediaExporterError invalidVideo() { return MediaExporterError(Case::invalidVideo); }
    static MediaExporterError cannotCreateImage() { return MediaExporterError(Case::cannotCreateImage); }
    static MediaExporterError cannotEncodeImage() { return MediaExporterError(Case::cannotEncodeImage); }
    static MediaExporterError cannotCreateExporter() {
        return MediaExporterError(Case::cannotCreateExporter);
    }
    static MediaExporterError cannotCreatePDF() { return MediaExporterError(Case::cannotCreatePDF); }
    static MediaExporterError cannotCommitOutput() { return MediaExporterError(Case::cannotCommitOutput); }

    Case value() const { return case_; }
    // The detail of clipExportFailed; empty for the other cases.
    const std::string& detail() const { return detail_; }
    const char* what() const noexcept override { return message_.c_str(); }
    std::string errorDomain() const override { return "MediaExporterError"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(case_); }
    bool operator==(const MediaExporterError& other) const {
        return case_ == other.case_ && detail_ == other.detail_;
    }

  private:
    explicit MediaExporterError(Case value, std::string detail = {});
    Case case_;
    std::string detail_;
    std::string message_;
};

} // namespace quillmark
