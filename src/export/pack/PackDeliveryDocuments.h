#pragma once

// The pack's "DELIVERY.txt" and, with the transcript option, its timed
// transcript ("transcript.srt", "transcript.vtt") and action map
// ("action-map.json", "action-map.csv"), all in the delivery folder.

#include "export/pack/PackExportRun.h"

namespace quillmark::MediaExporter {

// Writes the delivery notes (one unit, "Writing delivery notes"), then the
// four transcript files after a stop check (four units, one report "Writing
// transcript and action map"). Each file is written atomically and listed as
// it lands; throws the first file, encoding or Cancelled error.
void writeDeliveryDocuments(PackExportRun& run);

} // namespace quillmark::MediaExporter
