#pragma once

// The open and save panels through which the user picks files and folders.
// Open panels hand back each picked item with its saved access grant. Every
// panel fails with BookmarkError::cancelled when it is dismissed, or
// confirmed without a usable selection; a grant that cannot be made fails
// the whole choice with the platform's error. The panels show nothing
// themselves. Main thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/panels/FileDialogs.h"
#include "model/StillUpscale.h"

namespace quillmark {

struct PickedItem {
    std::filesystem::path url;
    std::vector<std::uint8_t> bookmark;

    bool operator==(const PickedItem&) const = default;
};

class FilePanels {
  public:
    explicit FilePanels(FileDialogs& dialogs) : dialogs_(dialogs) {}

    PickedItem chooseMasterVideo();
    PickedItem chooseSong();
    PickedItem chooseStudioLogo();
    PickedItem chooseCreativeModel();
    PickedItem chooseExportFolder();
    PickedItem chooseFolder(const std::string& title, const std::string& message,
                            const std::optional<std::filesystem::path>& startingFolder);
    // An empty list when confirmed without a file.
    std::vector<PickedItem> chooseClipFiles();
    std::vector<PickedItem> chooseVideosForNewProjects();

    // Save panels return the chosen destination without a grant.
    std::filesystem::path chooseStillDestination(const std::string& suggestedName, StillFormat format);
    std::filesystem::path chooseClipDestination(const std::string& suggestedName, bool gif);

  private:
    std::vector<std::filesystem::path> runOpen(const OpenPanelRequest& request);
    PickedItem pickOne(const OpenPanelRequest& request);
    std::vector<PickedItem> pickSeveral(const OpenPanelRequest& request);
    std::filesystem::path runSave(const SavePanelRequest& request);

    FileDialogs& dialogs_;
};

} // namespace quillmark
