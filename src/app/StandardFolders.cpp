#include "app/StandardFolders.h"

#include <cstdlib>
#include <string_view>

#include <pwd.h>
#include <unistd.h>

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback inside the home folder.
fs::path xdgFolder(const char* variable, const char* fallbackInHome) {
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return fs::path(value);
    return homeFolder() / fallbackInHome;
}

// A path without trailing slashes (the root stays "/").
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return fs::path(home);
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr)
        return fs::path(account->pw_dir);
    return fs::path("/");
}

fs::path logsFolder() {
    return xdgFolder("XDG_STATE_HOME", ".local/state") / "Quillmark";
}

fs::path ensureDirectory(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

std::string tildePath(const fs::path& url, const fs::path& home) {
    const std::string path = withoutTrailingSlash(url.string());
    const std::string homePath = withoutTrailingSlash(home.string());
    if (path == homePath)
        return "~";
    if (homePath != "/" && path.size() > homePath.size() && path.compare(0, homePath.size(), homePath) == 0 &&
        path[homePath.size()] == '/')
        return "~" + path.substr(homePath.size());
    return path;
}

} // namespace quillmark
