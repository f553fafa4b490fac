#pragma once

// The master as the content-pack export reads it: a readable copy, whether it
// has a video track, the one length the later phases use, and the check that
// ends an export that has nothing to work from.

#include <filesystem>
#include <optional>

#include "export/pack/PackExportRun.h"

namespace quillmark::MediaExporter {

// The export duration: the first of the asset's duration and the first video
// track's duration that is finite and above 0, else the project's stored
// duration whatever its value.
double exportDuration(std::optional<double> assetSeconds, std::optional<double> trackSeconds,
                      double sourceDuration);

// Settles the run's readable master, video track and export duration. The
// preparation of a readable copy falls back to the master itself on any
// error but a cancellation (which leaves as Cancelled); a file the media
// stack cannot open has no tracks and no duration. Throws MediaExporterError
// invalidVideo when the master has no usable video and no still has a
// readable saved picture, no motion and no social version is to be exported.
void loadPackMaster(PackExportRun& run, const std::filesystem::path& master,
                    const std::optional<std::filesystem::path>& cacheFolder);

} // namespace quillmark::MediaExporter
