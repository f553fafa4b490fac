/*
 * Each filesystem call uses its error_code overload, so neither function throws, and a failed
 * existence check reads as false.
 */
#include "platform/foundation/QuietFiles.h"

#include <system_error>

namespace quillmark {

bool existsQuietly(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace quillmark
