#pragma once

// The last documents of a pack: "contact-sheet.pdf" in the delivery folder
// (with the contact-sheet option, when stills were written) and the proof
// gallery, "index.html" with "README.txt", in the proofs folder (with the
// proofs option, even when no proof was written).

#include "export/pack/PackExportRun.h"

namespace quillmark::MediaExporter {

// Each document that is due is written after a stop check, listed, counted
// (one unit for the sheet, two for the gallery) and reported. Throws the
// writer's, file or Cancelled error.
void writeContactSheetAndProofGallery(PackExportRun& run);

} // namespace quillmark::MediaExporter
