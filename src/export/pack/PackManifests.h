#pragma once

// The pack's "manifest.json" and "manifest.csv" in the delivery folder:
// every media file the earlier phases recorded, in writing order. The
// documents that follow are not listed.

#include <chrono>

#include "export/pack/PackExportRun.h"
#include "platform/foundation/IsoDate.h"

namespace quillmark::MediaExporter {

// Writes both manifests atomically, each listed, counted and reported as
// "Writing manifests". Throws the encoding or file error that stopped it
// (manifest.json stays when manifest.csv fails).
void writeManifests(PackExportRun& run, Date exportedAt = std::chrono::system_clock::now());

} // namespace quillmark::MediaExporter
