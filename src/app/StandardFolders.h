#pragma once

// The user's standard folders, read from the environment at every call (so a
// changed HOME or XDG variable takes effect at once).

#include <filesystem>
#include <string>

#include "platform/system/XdgFolders.h"

namespace quillmark {

// Quillmark's folder for logs: $XDG_STATE_HOME/Quillmark, where an unset,
// empty or relative $XDG_STATE_HOME means ~/.local/state.
std::filesystem::path logsFolder();

// Creates the folder with its missing parents; any error is ignored. Returns
// the folder unchanged.
std::filesystem::path ensureDirectory(const std::filesystem::path& folder);

// The path with the home folder written as "~": the home folder itself is
// "~", a path inside it "~/…"; any other path is unchanged.
std::string tildePath(const std::filesystem::path& url, const std::filesystem::path& home);

} // namespace quillmark
