/*
 * Stores dropped bytes in the drops folder under the cache folder. The bytes are first written in
 * full to a hidden ".part" file with a random name, which is then renamed to a free name so that
 * no existing copy is ever overwritten.
 */
#include "app/drops/DroppedCopies.h"

#include <string>
#include <system_error>

#include "platform/system/XdgFolders.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/SafeName.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

namespace fs = std::filesystem;

fs::path droppedCopiesFolder() {
    return quillmarkCacheFolder() / "Drops";
}

std::optional<fs::path> copyDroppedData(const std::vector<std::uint8_t>& bytes, std::string_view fileName) {
    const fs::path folder = droppedCopiesFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return std::nullopt;

    const fs::path name(safeFileName(fileName, "Dropped"));
    // The name is split without the dot: "Dropped.mp4" gives stem "Dropped" and extension "mp4".
    std::string extension = name.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    const std::string stem = name.stem().string();

    // Written in full under a hidden name first, then moved to a free name
    // without ever replacing a copy that another drop made meanwhile.
    const fs::path partial = folder / ("." + Uuid::random().toString() + ".part");
    try {
        writeFileAtomically(partial,
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        // A rename that fails means the free name was taken in the meantime, so a new one is
        // picked, for up to 1000 attempts.
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const fs::path destination = uniqueDestination(folder, stem, extension);
            if (renameNoReplace(partial, destination))
                return destination;
        }
    } catch (const std::exception&) {
    }
    // Reached only after a write error or after all attempts fail; the partial file is removed and
    // none is returned.
    fs::remove(partial, error);
    return std::nullopt;
}

} // namespace quillmark
