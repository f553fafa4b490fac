/*
 * Derives what the export and share sheets show from the selected project, which may be null. It
 * sets the export sheet's height, its texts, whether export is allowed, and which share buttons
 * are live.
 */
#include "ui/sheets/DeliverySheetRules.h"

#include <algorithm>

#include "model/QuillmarkProject.h"

namespace quillmark {

int exportSheetHeight(std::optional<int> visibleScreenHeight) {
    const int wanted = visibleScreenHeight ? *visibleScreenHeight - 180 : 620;
    // With a 900-high screen the wanted height is 720, which is capped to 600. With no screen it
    // is 620, also capped to 600. A 600-high screen gives 420, raised to 500.
    return std::min(std::max(wanted, 500), 600);
}

ExportSheetLook exportSheetLook(const QuillmarkProject* project) {
    ExportSheetLook look;
    // A missing project is treated like one with nothing keep-checked, so the texts describe
    // exporting everything.
    const bool everything = project == nullptr || project->hasNoSelection();
    look.subtitle = everything ? "Nothing is keep-checked. This writes every still, clip, and social version."
                               : "Keep-checked stills, clips, and social versions, rendered from the master.";
    look.exportTitle = everything ? "Export the library" : "Export kept set";
    // Export is blocked only while the selected project is already exporting.
    look.exportEnabled = project == nullptr || project->phase != JobPhase::exporting;
    look.printNote = project != nullptr && project->preset == PackPreset::wedding
                         ? "Save the date, thank-you story, and 11\u00d717 from the hero stills, with the "
                           "couple\u2019s names."
                         : "Square, story, and 11\u00d717 one-sheets from the hero stills, with artist name.";
    look.showsSuperResCaption =
        project != nullptr && std::max(project->sourceWidth, project->sourceHeight) > 1919;
    return look;
}

ShareSheetButtons shareSheetButtons(bool hasPreviewLink, const QuillmarkProject* project) {
    const bool hasShareFolder = project != nullptr && !project->lastShareFolderPath.empty();
    const bool hasLink = hasPreviewLink || hasShareFolder;
    // Copying and previewing need either a preview link or a share folder. Revealing needs the
    // share folder. Sharing a pack needs a recorded export folder.
    return {hasLink, hasShareFolder, hasLink, project != nullptr && !project->lastExportFolderPath.empty()};
}

} // namespace quillmark
