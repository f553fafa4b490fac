#pragma once

// What the clip library's export row allows: the two whole-library exports
// wait while a download or a bulk upscale runs, and the upscale menu also
// needs stills; its items are the three local engines and the creative
// upscale.

#include <string>
#include <vector>

#include "app/actions/BulkUpscaleChoice.h"

namespace quillmark {

struct ClipLibraryExportFacts {
    bool isDownloadingView = false;
    bool isBulkUpscaling = false;
    // A project is selected and it has stills.
    bool hasStills = false;
};

struct ClipLibraryExportEnablement {
    bool exportButtons = true;
    bool upscaleMenu = true;
    bool progressRow = false;

    bool operator==(const ClipLibraryExportEnablement&) const = default;
};
ClipLibraryExportEnablement clipLibraryExportEnablement(const ClipLibraryExportFacts& facts);

struct UpscaleAllItem {
    std::string title;
    BulkUpscaleChoice choice;
};
// "Fast 2×", "Studio 2×", "Print 2×", "Creative upscale"; never "Original".
std::vector<UpscaleAllItem> upscaleAllStillsItems();

} // namespace quillmark
