/*
 * Works out the user's folders from HOME, the XDG variables and, as fallbacks, the user database
 * or Qt's standard locations. They are read afresh on every call, and tildePath shortens paths
 * under the home folder for display.
 */
#include "platform/system/XdgFolders.h"

#include <cstdlib>

#include <QStandardPaths>
#include <QString>
#include <pwd.h>
#include <unistd.h>

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Qt returns an empty string when it knows no such location; that becomes none rather than an
// empty path.
std::optional<fs::path> standardLocation(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        return std::nullopt;
    return fs::path(path.toStdString());
}

// A path without trailing slashes (the root stays "/").
std::string withoutTrailingSlash(std::string path) {
    // "/home/a//" becomes "/home/a"; the size check keeps "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

fs::path homeFolder() {
    // An empty HOME counts as unset. Without HOME or an account entry, the root folder is used.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return fs::path(home);
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr)
        return fs::path(account->pw_dir);
    return fs::path("/");
}

fs::path xdgBaseFolder(const char* variable, const char* fallbackInHome) {
    // A value that does not start with "/" (relative or empty) is ignored, and the folder in the
    // home folder is used instead.
    if (const char* value = std::getenv(variable); value != nullptr && value[0] == '/')
        return fs::path(value);
    return homeFolder() / fallbackInHome;
}

fs::path applicationSupportFolder() {
    return xdgBaseFolder("XDG_DATA_HOME", ".local/share");
}

fs::path cachesFolder() {
    return xdgBaseFolder("XDG_CACHE_HOME", ".cache");
}

fs::path quillmarkCacheFolder() {
    return cachesFolder() / "Quillmark";
}

fs::path logsFolder() {
    return xdgBaseFolder("XDG_STATE_HOME", ".local/state") / "Quillmark";
}

std::optional<fs::path> moviesFolder() {
    return standardLocation(QStandardPaths::MoviesLocation);
}

std::optional<fs::path> documentsFolder() {
    return standardLocation(QStandardPaths::DocumentsLocation);
}

bool isWritableFolder(const fs::path& folder) {
    std::error_code error;
    // Both conditions must hold; a missing path or a stat error makes is_directory false without
    // throwing.
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK) == 0;
}

fs::path ensureDirectory(const fs::path& folder) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

// Trailing slashes are removed from both paths before comparing. With home "/home/a/", "/home/a/x"
// gives "~/x".
std::string tildePath(const fs::path& url, const fs::path& home) {
    const std::string path = withoutTrailingSlash(url.string());
    const std::string homePath = withoutTrailingSlash(home.string());
    if (path == homePath)
        return "~";
    // The check for '/' after the prefix keeps "/home/ab" from matching home "/home/a". A home of
    // "/" shortens only the root folder itself.
    if (homePath != "/" && path.size() > homePath.size() && path.compare(0, homePath.size(), homePath) == 0 &&
        path[homePath.size()] == '/')
        return "~" + path.substr(homePath.size());
    return path;
}

} // namespace quillmark
