#pragma once

// The end of a content-pack export: the staged pack moved into place in one
// step, never over something that took the pack's name meanwhile, the last
// report and the result.

#include <filesystem>

#include "export/pack/PackExportRun.h"
#include "export/pack/PackResult.h"

namespace quillmark::MediaExporter {

// Moves the staging folder to `pack` when nothing is there. Where the file
// system refuses a move that cannot replace, the name is claimed with an
// exclusive mkdir and the folder renamed onto that empty claim. Throws
// MediaExporterError cannotCommitOutput when the name is taken or the move fails.
void movePackIntoPlace(const std::filesystem::path& staging, const std::filesystem::path& pack);

// The fallback above on its own: claim `pack` with an exclusive mkdir, then
// rename onto the claim, which is removed again when the rename fails.
void movePackByClaimingName(const std::filesystem::path& staging, const std::filesystem::path& pack);

// The commit: a cancellation check, the move, the committed mark, "Export
// complete" at 1.0 and the result with every file at its committed place.
// Nothing after the move can fail or be cancelled.
MediaExportResult commitPack(PackExportRun& run);

} // namespace quillmark::MediaExporter
