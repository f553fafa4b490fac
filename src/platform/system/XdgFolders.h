#pragma once

// The user's home and XDG base folders, read from the environment at every
// call, so a changed HOME or XDG variable takes effect at once.

#include <filesystem>

namespace quillmark {

// $HOME, else the account's home folder from the user database.
std::filesystem::path homeFolder();

// An XDG base folder such as XDG_DATA_HOME: the variable when it holds an
// absolute path, else `fallbackInHome` inside the home folder.
std::filesystem::path xdgBaseFolder(const char* variable, const char* fallbackInHome);

} // namespace quillmark
