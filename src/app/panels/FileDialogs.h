#pragma once

// The seam between the file panels and the window system: one modal open
// panel or save panel, set up from a request. The application uses the Qt
// file dialogs (src/ui/panels); tests answer with a fake.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/FileTypes.h"

namespace quillmark {

struct OpenPanelRequest {
    std::string title;
    std::string message;
    std::vector<FileType> allowedTypes; // empty: any file
    bool allowsMultipleSelection = false;
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool canCreateDirectories = false;
    std::optional<std::filesystem::path> directory; // the folder the panel starts in

    bool operator==(const OpenPanelRequest&) const = default;
};

struct SavePanelRequest {
    std::string title;
    std::string message;
    std::string suggestedName;
    FileType allowedType = FileType::jpeg;
    bool canCreateDirectories = true;

    bool operator==(const SavePanelRequest&) const = default;
};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;

    // Runs an open panel modally on the main thread. The chosen items in
    // the panel's order when it was confirmed; std::nullopt when it was
    // dismissed.
    virtual std::optional<std::vector<std::filesystem::path>>
    runOpenPanel(const OpenPanelRequest& request) = 0;

    // Runs a save panel modally on the main thread. The chosen destination
    // (with the allowed type's extension) when confirmed; std::nullopt when
    // dismissed.
    virtual std::optional<std::filesystem::path> runSavePanel(const SavePanelRequest& request) = 0;
};

} // namespace quillmark
