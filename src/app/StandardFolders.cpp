/*
 * Finds the user's folders for logs from the XDG environment and writes paths for display, with
 * the home folder shortened to "~".
 */
#include "app/StandardFolders.h"

#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// A path without trailing slashes (the root stays "/").
std::string withoutTrailingSlash(std::string path) {
    // The size > 1 test keeps a lone "/" as the root. For example, "a//" becomes "a".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

fs::path logsFolder() {
    // xdgBaseFolder reads the variable and falls back to the given folder under home.
    return xdgBaseFolder("XDG_STATE_HOME", ".local/state") / "Quillmark";
}

fs::path ensureDirectory(const fs::path& folder) {
    std::error_code ignored;
    // Errors are dropped, so an existing folder or a failed create still returns the path.
    fs::create_directories(folder, ignored);
    return folder;
}

std::string tildePath(const fs::path& url, const fs::path& home) {
    const std::string path = withoutTrailingSlash(url.string());
    const std::string homePath = withoutTrailingSlash(home.string());
    if (path == homePath)
        return "~";
    // The match must end at a slash: home "/home/u" turns "/home/u/x" into "~/x" but leaves
    // "/home/uv" as it is. A root home shortens nothing but itself.
    if (homePath != "/" && path.size() > homePath.size() && path.compare(0, homePath.size(), homePath) == 0 &&
        path[homePath.size()] == '/')
        return "~" + path.substr(homePath.size());
    return path;
}

} // namespace quillmark
