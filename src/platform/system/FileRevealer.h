#pragma once

// Shows files in the desktop's file manager. The application model is given
// one; tests give it a fake that records what it was asked to show.

#include <filesystem>
#include <vector>

namespace quillmark {

class FileRevealer {
  public:
    virtual ~FileRevealer() = default;

    // Opens one file manager window that selects every given file or folder.
    // The caller passes only paths that exist; an empty list shows nothing.
    virtual void showItems(const std::vector<std::filesystem::path>& urls) = 0;
};

} // namespace quillmark
