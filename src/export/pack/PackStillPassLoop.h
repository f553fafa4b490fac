#pragma once

// The per-still pass of the content-pack export: every still to export in
// list order, its picture, upscale, still file, creative version, hero copy,
// proof, print picture, own step and social sizes, with the reports and
// cancellation checks between them.

#include "export/clips/PackFileHelpers.h"
#include "export/pack/PackExportRun.h"

namespace quillmark::MediaExporter {

// Runs the pass over run.stills. A failed unit is reported and passed over;
// Cancelled leaves at the top of a still, before a proof or before a social
// size; a social-size folder that cannot be made ends the export with its
// error; MediaExporterError cannotEncodeImage when stills were selected and
// not one still file was written.
void runStillPass(PackExportRun& run, FrameGenerator& frames);

} // namespace quillmark::MediaExporter
