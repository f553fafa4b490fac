#pragma once

// The rules that pick the default export folder and that decide what a
// request to show the cache or export folder finds. They keep no state and
// may be called from any thread. A reveal never creates a folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/QuillmarkProject.h"

namespace quillmark {

namespace CacheFolderReveal {

// What a stored folder grant leads to.
struct BookmarkTarget {
    enum Kind { found, message, absent, missing };
    Kind kind = absent;
    std::filesystem::path url; // found
    std::string text;          // message

    bool operator==(const BookmarkTarget&) const = default;
};

// What the cache reveal shows.
struct Choice {
    enum Kind { folder, message, missing, gone };
    Kind kind = missing;
    std::filesystem::path url; // folder
    std::string text;          // message

    bool operator==(const Choice&) const = default;
};

// The standardised folder at a trimmed path, when a folder is there.
std::optional<std::filesystem::path> existingDirectory(std::string_view path);

BookmarkTarget bookmarkTarget(const std::vector<std::uint8_t>& bookmark);

// The project's grant first, then the library's, then the default folder.
Choice choice(const QuillmarkProject& project, const LibraryLocations& library,
              const std::filesystem::path& defaultFolder);

} // namespace CacheFolderReveal

namespace ExportFolderReveal {

struct Choice {
    enum Kind { folder, bookmark, missing, gone };
    Kind kind = missing;
    std::filesystem::path url; // folder

    bool operator==(const Choice&) const = default;
};

// Movies/"Quillmark Exports", Documents/"Quillmark", Application
// Support/"Quillmark"/"Exports", the ones the system names, in that order.
std::vector<std::filesystem::path> candidateRoots();

// The first candidate that can be created and written; else the last one
// (created if possible).
std::filesystem::path defaultExportRoot();

// A stored pack folder path, or only a stored grant.
Choice choice(std::string_view path, bool bookmark);

// The project's export folder name, else the library's, else "Quillmark Exports".
std::string displayName(std::string_view project, std::string_view library);

} // namespace ExportFolderReveal

} // namespace quillmark
