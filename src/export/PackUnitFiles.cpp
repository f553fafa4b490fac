#include "export/PackUnitFiles.h"

#include <system_error>

#include <fmt/format.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/ScratchFile.h"
#include "platform/foundation/Uuid.h"

namespace quillmark::MediaExporter {

namespace fs = std::filesystem;

namespace {

// Moves the finished temporary file onto its name; a taken name is a failure.
void moveIntoPlace(const fs::path& temporary, const fs::path& to) {
    if (!renameNoReplace(temporary, to))
        throw FileOperationError(
            fmt::format("Quillmark could not save \"{}\" because an item of that name is "
                        "already in the folder.",
                        to.filename().string()));
}

} // namespace

fs::path unitTemporaryPath(const fs::path& target) {
    // Not derived from the target's name, which may already be as long as a name can be.
    return target.parent_path() / fmt::format(".quillmark-partial-{}", Uuid::random().toString());
}

void writeUnitImage(const StillImageWriter& write, const QImage& picture, const fs::path& to, bool png) {
    const ScratchFile temporary(unitTemporaryPath(to));
    write(picture, temporary.path(), png);
    moveIntoPlace(temporary.path(), to);
}

void copyUnitFile(const fs::path& from, const fs::path& to) {
    const ScratchFile temporary(unitTemporaryPath(to));
    std::error_code error;
    if (!fs::copy_file(from, temporary.path(), fs::copy_options::none, error))
        throw FileOperationError(
            fmt::format("Quillmark could not copy \"{}\" ({}).", from.filename().string(), error.message()));
    moveIntoPlace(temporary.path(), to);
}

} // namespace quillmark::MediaExporter
