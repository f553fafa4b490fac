// PLACEHOLDERS, TO BE DELETED ON MERGE: weak stand-ins for the still units
// that are built on another branch, so this branch links and its own phases
// can be tested. The real definitions replace these at link time.

#include <stdexcept>

#include "export/PackStillPass.h"
#include "export/SocialSizes.h"

namespace quillmark::MediaExporter {

__attribute__((weak)) bool writeCreativeVersion(PackExportRun&, const PackStill&) {
    return false;
}

__attribute__((weak)) void writeHeroSocialCopy(PackExportRun&, const PackStill&) {}

__attribute__((weak)) void writeWatermarkedProof(PackExportRun&, const PackStill&) {
    throw std::runtime_error("The watermarked proof is not built yet.");
}

__attribute__((weak)) std::filesystem::path socialSizeFolder(PackExportRun& run, SocialFormat format) {
    return run.folder(PackFolder::stills) / subfolderName(format);
}

__attribute__((weak)) void writeStillSocialSize(PackExportRun&, const PackStill&, SocialFormat,
                                                const std::filesystem::path&) {
    throw std::runtime_error("The social size is not built yet.");
}

__attribute__((weak)) void writePrintSheets(PackExportRun&) {}

} // namespace quillmark::MediaExporter
