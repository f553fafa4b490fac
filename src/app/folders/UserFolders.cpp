/*
 * Finds the user's standard folders. Application support and caches come from XDG base variables
 * through xdgBaseFolder, movies and documents come from Qt's writable standard locations, and
 * writability is a folder test plus access(2).
 */
#include "app/folders/UserFolders.h"

#include <cstdlib>

#include <QStandardPaths>
#include <QString>
#include <unistd.h>

#include "app/StandardFolders.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> standardLocation(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    // Qt returns an empty string for an unknown location, and that becomes none.
    if (path.isEmpty())
        return std::nullopt;
    return fs::path(path.toStdString());
}

} // namespace

fs::path applicationSupportFolder() {
    return xdgBaseFolder("XDG_DATA_HOME", ".local/share");
}

fs::path cachesFolder() {
    return xdgBaseFolder("XDG_CACHE_HOME", ".cache");
}

std::optional<fs::path> moviesFolder() {
    return standardLocation(QStandardPaths::MoviesLocation);
}

std::optional<fs::path> documentsFolder() {
    return standardLocation(QStandardPaths::DocumentsLocation);
}

bool isWritableFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace quillmark
