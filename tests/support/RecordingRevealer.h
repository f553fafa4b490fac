#pragma once

#include <filesystem>
#include <vector>

#include "platform/system/FileRevealer.h"

namespace quillmark {

// Records every window the model asks the file manager to open.
class RecordingRevealer final : public FileRevealer {
  public:
    void showItems(const std::vector<std::filesystem::path>& urls) override { windows.push_back(urls); }
    std::vector<std::vector<std::filesystem::path>> windows;
};

} // namespace quillmark
