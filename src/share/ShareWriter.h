#pragma once

// Writes the "Share" folder of an exported pack: the pack's pictures in
// "stills", the gallery page, robots rules and a readme. Runs on the caller's
// thread and keeps nothing between calls.

#include <chrono>
#include <filesystem>
#include <string_view>
#include <vector>

#include "share/ShareGalleryItem.h"
#include "share/ShareImages.h"
#include "share/ShareOptions.h"

namespace quillmark {

class ShareGate;

struct ShareWriteResult {
    std::filesystem::path folderURL; // the pack's "Share" folder
    std::filesystem::path indexURL;  // its "index.html"
    int imageCount = 0;

    bool operator==(const ShareWriteResult&) const = default;
};

namespace ShareComposer {

// Refuses an invalid passcode, a missing pack and a pack without pictures
// (ShareComposerError) before anything on disk changes; then replaces the
// Share folder as a whole. With a passcode every picture is sealed under a
// key derived for this write to "stills/<32 hex digits>.bin"; without one
// the pictures are copied under their own names. File-system failures pass
// through as std::filesystem errors; a cipher failure is `cannotWrite`.
ShareWriteResult writeShare(const std::filesystem::path& pack, const ShareFolderNames& folderNames,
                            std::string_view title, std::string_view studio, const ShareOptions& options,
                            std::chrono::system_clock::time_point now);

// "index.html", "robots.txt" and "README.txt", each written aside and moved
// into place; the first failure is thrown and the later files are not written.
void writePages(const std::filesystem::path& folder, std::string_view title, std::string_view studio,
                const std::vector<ShareGalleryItem>& items, const ShareGate* gate, ShareExpiry expiry,
                std::chrono::system_clock::time_point now);

} // namespace ShareComposer

} // namespace quillmark
