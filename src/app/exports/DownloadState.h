#pragma once

// The one download a review tab or "Export all videos" runs at a time, as the
// views show it.

namespace quillmark {

struct DownloadState {
    bool isDownloadingView = false;
    double viewDownloadProgress = 0; // 0…1

    bool operator==(const DownloadState&) const = default;
};

} // namespace quillmark
