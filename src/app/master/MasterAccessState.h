#pragma once

// What the session knows of the selected master: its open grant, its
// readable preview and the preparation that makes it, and the restore that
// failed last.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/grants/PersistentBookmarkAccess.h"

namespace quillmark {

struct MasterAccessState {
    std::shared_ptr<const PersistentBookmarkAccess> sourceAccess;
    std::optional<std::vector<std::uint8_t>> sourceAccessBookmark;
    std::optional<std::filesystem::path> resolvedPreviewURL;
    std::string masterPrepareMessage;
    double masterPrepareProgress = 0; // 0…1
    bool masterPrepareActive = false;
    std::optional<std::vector<std::uint8_t>> failedPreviewBookmark;
    bool previewRestoreFailed = false;
    std::string lastPreviewRestoreMessage;
};

} // namespace quillmark
