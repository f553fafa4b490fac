/*
 * Picks the Share folder, preferring the recorded path and falling back to a "Share" folder inside
 * the pack.
 */
#include "share/ShareFolder.h"

#include "platform/foundation/ExistingDirectory.h"
#include "platform/foundation/Text.h"

namespace quillmark::ShareComposer {

std::optional<std::filesystem::path> shareFolderURL(std::string_view sharePath, std::string_view packPath) {
    if (auto recorded = existingDirectory(sharePath))
        return recorded;
    // A blank or whitespace-only pack path yields none instead of looking for a relative "Share"
    // folder.
    const std::string pack = trimmed(packPath);
    if (pack.empty())
        return std::nullopt;
    return existingDirectory((std::filesystem::path(pack) / "Share").string());
}

} // namespace quillmark::ShareComposer
