#pragma once

// The Share preview server: serves one Share folder over HTTP/1.1 on
// 127.0.0.1, on the first free port of a fixed list, one request per
// connection, on a thread of its own ("QM share http"). It never lists a
// folder, never serves anything outside the folder's real path and never
// writes a file.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/LoopbackAnswer.h"
#include "share/SharePreviewServer.h"

namespace quillmark {

namespace net {
class LoopbackListener;
}

struct SharePreviewServerOptions {
    // 8765, then 8766 up to 8775, in this order.
    static std::vector<std::uint16_t> defaultPorts();

    std::vector<std::uint16_t> ports = defaultPorts();
    net::LoopbackLimits limits;
};

class LoopbackSharePreviewServer final : public SharePreviewServer {
  public:
    // Keeps `root` made absolute and normal; does not listen yet.
    explicit LoopbackSharePreviewServer(const std::filesystem::path& root,
                                        SharePreviewServerOptions options = {});
    // Stops listening and closes every connection still open.
    ~LoopbackSharePreviewServer() override;
    LoopbackSharePreviewServer(const LoopbackSharePreviewServer&) = delete;
    LoopbackSharePreviewServer& operator=(const LoopbackSharePreviewServer&) = delete;

    // Stops, then listens on the first port of the list that can be listened
    // on. Throws the last port's ListenError when none can.
    void start();
    // Stops listening; connections already accepted finish their exchange.
    // Any time, also repeatedly.
    void stop() override;
    // "http://127.0.0.1:<port>/" while listening.
    std::optional<std::string> previewURL() const;

    std::uint16_t port() const { return port_; }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::vector<std::uint16_t> ports_;
    std::unique_ptr<net::LoopbackListener> listener_;
    std::uint16_t port_ = 0;
};

} // namespace quillmark
