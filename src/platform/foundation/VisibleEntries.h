#pragma once

// The one walk through a folder tree that leaves out what a file browser
// hides: every name that starts with a dot, and everything inside such a folder.

#include <filesystem>
#include <functional>

namespace quillmark {

// Visits the entries below `root` whose names do not start with a dot, in the
// order the file system lists them, never entering a hidden folder or
// following a link to a folder. A folder that may not be read is passed over;
// any other failure (a root that is missing or no folder among them) ends the
// walk. `visit` returns false to end it early.
void visitVisibleEntries(const std::filesystem::path& root,
                         const std::function<bool(const std::filesystem::directory_entry& entry)>& visit);

} // namespace quillmark
