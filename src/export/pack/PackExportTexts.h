#pragma once

// The progress sentences of the pack export's last phases: its documents and
// its commit. Callers that follow the export's phases by its reports (the
// pack export bench) read them from here, where the phases write them.

#include <string_view>

namespace quillmark::PackExportTexts {

inline constexpr std::string_view writingManifests = "Writing manifests";
inline constexpr std::string_view writingDeliveryNotes = "Writing delivery notes";
inline constexpr std::string_view writingTranscript = "Writing transcript and action map";
inline constexpr std::string_view creatingContactSheet = "Creating contact sheet";
inline constexpr std::string_view exportComplete = "Export complete";

} // namespace quillmark::PackExportTexts
