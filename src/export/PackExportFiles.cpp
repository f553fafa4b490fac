#include "export/PackExportFiles.h"

#include "export/MediaExporterError.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ScratchFile.h"
#include "platform/foundation/Uuid.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

fs::path temporaryBeside(const fs::path& file) {
    return file.parent_path() / ("." + file.filename().string() + ".writing-" + Uuid::random().toString());
}

void placeImage(const StillImageWriter& writeImage, const QImage& picture, const fs::path& to, bool png) {
    const ScratchFile scratch(temporaryBeside(to));
    writeImage(picture, scratch.path(), png);
    bool placed = false;
    try {
        placed = renameNoReplace(scratch.path(), to);
    } catch (const FileOperationError&) {
        // The move failed for another reason than a taken name; for the
        // still pass both mean the same: this picture did not reach the pack.
    }
    if (!placed)
        throw MediaExporterError::cannotEncodeImage();
}

} // namespace quillmark::MediaExporter
