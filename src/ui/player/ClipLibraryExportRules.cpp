/*
 * The pure enablement rule and the menu item list for the clip library's export row.
 */
#include "ui/player/ClipLibraryExportRules.h"

#include "model/StillUpscale.h"

namespace quillmark {

ClipLibraryExportEnablement clipLibraryExportEnablement(const ClipLibraryExportFacts& facts) {
    const bool busy = facts.isDownloadingView || facts.isBulkUpscaling;
    // Stills matter only to the upscale menu; the progress row follows the bulk upscale alone, not
    // a download.
    return {!busy, !busy && facts.hasStills, facts.isBulkUpscaling};
}

std::vector<UpscaleAllItem> upscaleAllStillsItems() {
    std::vector<UpscaleAllItem> items;
    // Titles come from menuTitle for each engine, in this order, before the creative item.
    for (const StillUpscale engine : {StillUpscale::lanczos, StillUpscale::metalFX, StillUpscale::realESRGAN})
        items.push_back({std::string(menuTitle(engine)), BulkUpscaleChoice::local(engine)});
    items.push_back({"Creative upscale", BulkUpscaleChoice::creative()});
    return items;
}

} // namespace quillmark
