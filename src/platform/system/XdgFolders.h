#pragma once

// The user's home, XDG base and standard folders, read from the environment
// at every call, so a changed HOME or XDG variable takes effect at once.
// Application Support is $XDG_DATA_HOME, Caches is $XDG_CACHE_HOME, Movies
// and Documents are the XDG user folders for videos and documents.

#include <filesystem>
#include <optional>
#include <string>

namespace quillmark {

// $HOME, else the account's home folder from the user database.
std::filesystem::path homeFolder();

// An XDG base folder such as XDG_DATA_HOME: the variable when it holds an
// absolute path, else `fallbackInHome` inside the home folder.
std::filesystem::path xdgBaseFolder(const char* variable, const char* fallbackInHome);

// $XDG_DATA_HOME (else ~/.local/share).
std::filesystem::path applicationSupportFolder();

// $XDG_CACHE_HOME (else ~/.cache).
std::filesystem::path cachesFolder();

// Quillmark's own cache folder: <Caches>/Quillmark. Not created here.
std::filesystem::path quillmarkCacheFolder();

// Quillmark's folder for logs: $XDG_STATE_HOME/Quillmark, where an unset,
// empty or relative $XDG_STATE_HOME means ~/.local/state.
std::filesystem::path logsFolder();

// The XDG videos folder; none when the system names none.
std::optional<std::filesystem::path> moviesFolder();

// The XDG documents folder; none when the system names none.
std::optional<std::filesystem::path> documentsFolder();

// True when the current user may write into the folder.
bool isWritableFolder(const std::filesystem::path& folder);

// Creates the folder with its missing parents; any error is ignored. Returns
// the folder unchanged.
std::filesystem::path ensureDirectory(const std::filesystem::path& folder);

// The path with the home folder written as "~": the home folder itself is
// "~", a path inside it "~/…"; any other path is unchanged.
std::string tildePath(const std::filesystem::path& url, const std::filesystem::path& home);

} // namespace quillmark
