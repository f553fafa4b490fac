#pragma once

// The file manager of the desktop session: asked over the session bus to
// select the files (org.freedesktop.FileManager1.ShowItems); where no file
// manager answers, the folder holding the first file is opened instead.

#include "platform/system/FileRevealer.h"

namespace quillmark {

class DesktopFileRevealer final : public FileRevealer {
  public:
    void showItems(const std::vector<std::filesystem::path>& urls) override;
};

} // namespace quillmark
