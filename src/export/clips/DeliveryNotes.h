#pragma once

// "DELIVERY.txt", the plain-text cover note of a content pack: the project,
// what the pack holds, what each folder is for and the studio's contact
// lines, worded for a release or for a wedding.

#include <cstdint>
#include <string>

#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"
#include "model/StudioProfile.h"

namespace quillmark::MediaExporter {

struct DeliveryCounts {
    std::int64_t stills = 0;
    std::int64_t motions = 0;
    std::int64_t verticals = 0;
    std::int64_t stems = 0; // 0, 1 or 2
};

// The whole note, without a line feed after its last line.
std::string deliveryNotes(const QuillmarkProject& project, const StudioProfile& studio,
                          const DeliveryCounts& counts, const ExportOptions& options,
                          const LibraryLocations& locations);

} // namespace quillmark::MediaExporter
