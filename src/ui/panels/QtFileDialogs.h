#pragma once

#include "app/panels/FileDialogs.h"

class QWidget;

namespace quillmark {

// The file panels as Qt file dialogs, modal over `parent`.
class QtFileDialogs final : public FileDialogs {
  public:
    explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<std::vector<std::filesystem::path>> runOpenPanel(const OpenPanelRequest& request) override;
    std::optional<std::filesystem::path> runSavePanel(const SavePanelRequest& request) override;

  private:
    QWidget* parent_;
};

} // namespace quillmark
