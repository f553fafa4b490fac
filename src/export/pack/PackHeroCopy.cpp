#include "export/pack/PackStillPass.h"
#include "export/pack/PackUnitFiles.h"
#include "export/pack/PackUnitRecords.h"

namespace quillmark::MediaExporter {

void writeHeroSocialCopy(PackExportRun& run, const PackStill& still) {
    if (!still.frame.isHero)
        return;
    // The same bytes under the same name: the hero is encoded once.
    const std::filesystem::path copy = run.folder(PackFolder::stills) / still.stillFile.filename();
    copyUnitFile(still.stillFile, copy);
    run.addFile(copy);
    run.addRecord(
        stillUnitRecord(run, still, "social_still", copy, "Hero select included in the social library"));
}

} // namespace quillmark::MediaExporter
