/*
 * Runs the preview server over a LoopbackListener whose handler answers each request head from the
 * normalized root through SharePreviewAnswers. start tries the configured ports in order and
 * records the one that listens in port_, which previewURL reads; stop clears it, so port_ 0 means
 * not listening.
 */
#include "share/SharePreviewServerLoopback.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "platform/net/ListenError.h"
#include "platform/net/LoopbackListener.h"
#include "share/ShareComposerError.h"
#include "share/SharePreviewServerAnswers.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

fs::path standardized(const fs::path& root) {
    // "/home/u/share/./pics/" normalizes to "/home/u/share/pics/" with an empty filename; taking
    // the parent drops that slash, while "/" has no relative path and stays.
    fs::path normal = fs::absolute(root).lexically_normal();
    if (normal.has_relative_path() && !normal.has_filename())
        normal = normal.parent_path(); // no trailing separator
    return normal;
}

} // namespace

std::vector<std::uint16_t> SharePreviewServerOptions::defaultPorts() {
    std::vector<std::uint16_t> ports;
    // Eleven ports, 8765 through 8775.
    for (std::uint16_t port = 8765; port <= 8775; ++port)
        ports.push_back(port);
    return ports;
}

LoopbackSharePreviewServer::LoopbackSharePreviewServer(const fs::path& root,
                                                       SharePreviewServerOptions options)
    : root_(standardized(root)), ports_(std::move(options.ports)),
      // The handler holds copies only: it never reaches back into the server.
      listener_(std::make_unique<net::LoopbackListener>(
          "QM share http", options.limits, [root = root_](std::string_view head, std::uint16_t port) {
              return SharePreviewAnswers::answer(root, head, port);
          })) {}

LoopbackSharePreviewServer::~LoopbackSharePreviewServer() {
    stop();
}

void LoopbackSharePreviewServer::start() {
    // Stopping first lets start be called again without leaving an earlier listener open.
    stop();
    std::exception_ptr lastError;
    for (const std::uint16_t port : ports_) {
        try {
            listener_->listen(port);
            port_ = port;
            return;
        } catch (const net::ListenError&) {
            // Only ListenError moves on to the next port; any other exception leaves at once with
            // port_ still 0.
            lastError = std::current_exception();
        }
    }
    if (lastError)
        std::rethrow_exception(lastError);
    // Reached only when the port list is empty.
    throw ShareComposerError::cannotPreview();
}

void LoopbackSharePreviewServer::stop() {
    listener_->stopListening();
    port_ = 0;
}

std::optional<std::string> LoopbackSharePreviewServer::previewURL() const {
    if (port_ == 0)
        return std::nullopt;
    return fmt::format("http://127.0.0.1:{}/", port_);
}

} // namespace quillmark
