/*
 * Writes a picture or a copied file under a hidden working name in the destination's own folder,
 * then renames it over the destination; both writers share the same naming rule.
 */
#include "app/actions/ReplacingWrites.h"

#include "export/clips/PackFileHelpers.h"
#include "platform/foundation/ScratchFile.h"

namespace quillmark {

namespace fs = std::filesystem;

fs::path writingNameBeside(const fs::path& destination) {
    // "/out/a.jpg" becomes "/out/.a.jpg-writing", which stays in the same folder as the
    // destination.
    return destination.parent_path() / ("." + destination.filename().string() + "-writing");
}

void writeImageReplacing(const QImage& picture, const fs::path& destination, bool png) {
    const ScratchFile working(writingNameBeside(destination));
    MediaExporter::writeImage(picture, working.path(), png);
    // The rename runs only after the write has returned, so a write that throws leaves the
    // destination as it was.
    fs::rename(working.path(), destination);
}

void copyFileReplacing(const fs::path& source, const fs::path& destination) {
    const ScratchFile working(writingNameBeside(destination));
    fs::copy_file(source, working.path(), fs::copy_options::overwrite_existing);
    fs::rename(working.path(), destination);
}

} // namespace quillmark
