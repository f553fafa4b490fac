#pragma once

// The project's vocal and instrumental stems copied byte for byte into the
// pack's stems folder as "<prefix>-vocals.wav" and
// "<prefix>-instrumental.wav". A stem reaches the pack whole or not at all:
// it is copied under a hidden name and takes its own name only when
// complete, never replacing whatever is already there.

#include <filesystem>
#include <string>

#include "export/pack/PackExportRun.h"

namespace quillmark::MediaExporter {

// Copies the stems that exist as regular files, vocals first, recording each
// and counting it in `run.stemsCopied`. A stem that cannot be copied is left
// out silently; nothing here ends the export.
void copyStems(PackExportRun& run);

} // namespace quillmark::MediaExporter
