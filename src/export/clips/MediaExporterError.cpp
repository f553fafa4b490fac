/*
 * Builds the user-facing sentence of each MediaExporterError case once, at construction, so what()
 * only returns stored text; only clipExportFailed puts its detail into the sentence, and every
 * other case leaves it out even when a detail is passed.
 */
#include "export/clips/MediaExporterError.h"

#include <utility>

namespace quillmark {

namespace {

// Maps a case to its sentence; the text after the switch is reached only for a value outside the
// listed cases, such as one cast from an integer.
std::string message(MediaExporterError::Case value, const std::string& detail) {
    using Case = MediaExporterError::Case;
    switch (value) {
    case Case::clipExportFailed:
        return "A video clip could not be exported: " + detail;
    case Case::noSelectedAssets:
        return "Keep at least one still, clip, or social version before exporting.";
    case Case::invalidVideo:
        return "The source video could not be decoded.";
    case Case::cannotCreateImage:
        return "A source-resolution still could not be created.";
    case Case::cannotEncodeImage:
        return "A still image could not be encoded.";
    case Case::cannotCreateExporter:
        return "The video clip exporter is unavailable for this source.";
    case Case::cannotCreatePDF:
        return "The contact-sheet PDF could not be created.";
    case Case::cannotCommitOutput:
        return "The completed content pack could not be moved into place.";
    }
    return "The export could not be finished.";
}

} // namespace

// message_ can be built from case_ and detail_ here because both are declared before it in the
// class and so are initialised first.
MediaExporterError::MediaExporterError(Case value, std::string detail)
    : case_(value), detail_(std::move(detail)), message_(message(case_, detail_)) {}

MediaExporterError MediaExporterError::clipExportFailed(std::string detail) {
    return MediaExporterError(Case::clipExportFailed, std::move(detail));
}

} // namespace quillmark
