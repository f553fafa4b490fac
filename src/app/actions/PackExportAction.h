#pragma once

// The worker side of "Export the pack…": what the action captures when it
// starts, the run of the export routine inside the captured grants, and the
// sentence its success leaves in the status line. Nothing here looks at the
// application model, so an export keeps to the project it started with.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "export/pack/PackExport.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"
#include "model/StudioProfile.h"

namespace quillmark {

// A value snapshot taken on the main thread when the export starts; edits
// made to the project list afterwards do not reach the export.
struct PackExportRequest {
    QuillmarkProject project;
    ExportOptions options; // its pack folder name already resolved
    std::vector<std::uint8_t> masterGrant;
    // The project's export folder grant, else the library's, else none.
    std::optional<std::vector<std::uint8_t>> exportGrant;
    StudioProfile studio;
    LibraryLocations library;
    // Used only when there is no export folder grant.
    std::filesystem::path defaultExportRoot;
};

// Opens the master grant, then the export folder grant (each refused when
// stale), and runs the export routine with the project's own cache folder;
// the grants are let go in reverse order however the routine ends. Throws
// what resolving or the routine throws. Runs on a worker.
MediaExportResult runPackExportRequest(const PackExportRequest& request,
                                                      const MediaExporter::PackProgress& progress,
                                                      std::stop_token stop);

// The refusal of an export without any export folder grant: only the App
// Store build, which may write nowhere else, asks for a folder; every other
// channel exports into the default export root.
std::optional<std::string> exportFolderRefusal(bool hasExportGrant, std::string_view channel);

// The status line after a successful export.
std::string packExportResultText(const MediaExportResult& result);

} // namespace quillmark
