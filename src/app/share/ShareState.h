#pragma once

// What the Share controller holds of the Share folder and its loopback
// preview server. The share subsystem builds the server; the controller only
// keeps at most one and stops it when it goes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "share/ShareOptions.h"
#include "share/SharePreviewServer.h"

namespace quillmark {

// The Share folder and its preview server (at most one).
struct ShareState {
    ShareOptions shareOptions;
    // The link the preview was opened with: the server's address, or the
    // Share folder's "index.html" file when no server could start.
    std::optional<std::string> sharePreviewURL;
    std::unique_ptr<SharePreviewServer> shareServer;
    std::uint16_t sharePreviewPort = 0; // the running server's port; 0 without one
};

} // namespace quillmark
