#pragma once

// The content pack: every selected still with its copies, proofs and print
// sheets (and, as they are added, the motion clips, stems, verticals and
// documents), staged in a folder of its own and moved into place in one
// step. Runs synchronously on a worker thread.

#include <filesystem>
#include <optional>
#include <stop_token>

#include "export/pack/PackExportEntryPoints.h"
#include "export/pack/PackExportRun.h"
#include "export/pack/PackResult.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"
#include "model/StudioProfile.h"

namespace quillmark::MediaExporter {

// Exports the project's pack into `destination`, which must exist. `progress`
// (may be empty) is called on this thread after each counted unit and for
// each skip and failure, and must return before the export goes on; the last
// report is "Export complete" at 1.0. Throws MediaExporterError
// (noSelectedAssets, invalidVideo, cannotEncodeImage, cannotCommitOutput),
// FileOperationError for the staging or a pack folder, Cancelled once `stop`
// is seen at a check, or the error a phase lets through. On every way out
// before the move into place, the staging folder this run made is removed;
// nothing else in `destination` is touched. `entry` replaces the writers and
// drawing the routine reaches (tests make them fail or stop).
MediaExportResult exportPack(const std::filesystem::path& master, const std::filesystem::path& destination,
                             const QuillmarkProject& project, const StudioProfile& studio,
                             const ExportOptions& options, const LibraryLocations& locations,
                             const std::optional<std::filesystem::path>& cacheFolder,
                             const PackProgress& progress, std::stop_token stop,
                             const PackExportEntryPoints& entry = {});

} // namespace quillmark::MediaExporter
