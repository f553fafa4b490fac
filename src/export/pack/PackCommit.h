#pragma once

// The end of a content-pack export: the staged pack moved into place in one
// step, never over something that took the pack's name meanwhile, the last
// report and the result.

#include <filesystem>
#include <functional>

#include "export/pack/PackExportRun.h"
#include "export/pack/PackResult.h"

namespace quillmark::MediaExporter {

// Writes everything the staging folder's file system holds in memory to the
// disk (one syncfs), so that a pack renamed into place after it never holds
// files cut short by a power cut. Throws MediaExporterError
// cannotCommitOutput, with the operating system's error nested, when the
// folder cannot be opened or the write-back failed.
void flushStagedPack(const std::filesystem::path& staging);

using PackFlush = std::function<void(const std::filesystem::path& staging)>;

// Flushes the staging folder with `flush`, then moves it to `pack` when
// nothing is there. Where the file system refuses a move that cannot
// replace, the name is claimed with an exclusive mkdir and the folder
// renamed onto that empty claim. Throws MediaExporterError
// cannotCommitOutput when the flush fails, the name is taken or the move
// fails; nothing has moved then.
void movePackIntoPlace(const std::filesystem::path& staging, const std::filesystem::path& pack,
                       const PackFlush& flush = flushStagedPack);

// The fallback above on its own: claim `pack` with an exclusive mkdir, then
// rename onto the claim, which is removed again when the rename fails.
void movePackByClaimingName(const std::filesystem::path& staging, const std::filesystem::path& pack);

// The commit: a cancellation check, the move, the committed mark, "Export
// complete" at 1.0 and the result with every file at its committed place.
// Nothing after the move can fail or be cancelled.
MediaExportResult commitPack(PackExportRun& run);

} // namespace quillmark::MediaExporter
