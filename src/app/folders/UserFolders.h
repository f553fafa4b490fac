#pragma once

// The user's standard folders on this system, read at every call so a changed
// HOME or XDG variable takes effect at once. Application Support is
// $XDG_DATA_HOME, Caches is $XDG_CACHE_HOME, Movies and Documents are the XDG
// user folders for videos and documents.

#include <filesystem>
#include <optional>

namespace quillmark {

// $XDG_DATA_HOME (else ~/.local/share).
std::filesystem::path applicationSupportFolder();

// $XDG_CACHE_HOME (else ~/.cache).
std::filesystem::path cachesFolder();

// The XDG videos folder; none when the system names none.
std::optional<std::filesystem::path> moviesFolder();

// The XDG documents folder; none when the system names none.
std::optional<std::filesystem::path> documentsFolder();

// True when the current user may write into the folder.
bool isWritableFolder(const std::filesystem::path& folder);

} // namespace quillmark
