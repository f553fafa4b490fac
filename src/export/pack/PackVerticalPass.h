#pragma once

// The content-pack export's 9:16 verticals: every social version chosen for
// export rendered into the verticals folder, `run.clipWorkers` at a time,
// and kept on the calling thread in their order. Verticals
// own no progress units: each written one is reported at the unchanged
// fraction, and a failed one is left out without a word or a file.

#include <cstddef>
#include <string>

#include "export/pack/PackExportRun.h"
#include "model/social/SocialVersion.h"

namespace quillmark::MediaExporter {

// "<prefix>-vertical-<position, two digits at least>-<caption>-<look>-<framing>.mp4",
// position counted from 1.
std::string verticalFileName(const std::string& prefix, std::size_t position, const SocialVersion& version);

// "Karaoke · Film · Close-up".
std::string verticalReason(const SocialVersion& version);

// Renders the run's verticals, counting them in `run.verticalsWritten`.
// Throws Cancelled at the check before keeping each version and after the
// last; a stop also reaches every render running.
void writeVerticals(PackExportRun& run);

} // namespace quillmark::MediaExporter
