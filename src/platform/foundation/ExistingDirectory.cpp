/*
 * Normalises a trimmed path lexically, without resolving links or making it absolute, and returns
 * it only when a folder is there.
 */
#include "platform/foundation/ExistingDirectory.h"

#include <string>
#include <system_error>

#include "platform/foundation/Text.h"

namespace quillmark {

namespace fs = std::filesystem;

std::optional<fs::path> existingDirectory(std::string_view path) {
    const std::string text = trimmed(path);
    if (text.empty())
        return std::nullopt;
    fs::path url = fs::path(text).lexically_normal();
    // "a/./b/" normalises to "a/b/" and becomes "a/b"; a root such as "/" has no relative part and
    // stays.
    if (!url.has_filename() && url.has_relative_path())
        url = url.parent_path(); // "folder/" is "folder"
    std::error_code error;
    if (!fs::is_directory(url, error))
        return std::nullopt;
    return url;
}

} // namespace quillmark
