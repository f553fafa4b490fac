#pragma once

// A raw TCP client on 127.0.0.1 for the preview server's tests: exact bytes
// out, everything the server sends back until it closes.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/UniqueFd.h"

namespace quillmark::test {

class RawClient {
  public:
    // Connects (blocking); throws std::runtime_error when it cannot.
    explicit RawClient(std::uint16_t port);

    int descriptor() const { return socket_.get(); }
    // False when the server has closed already.
    bool send(const std::string& bytes);
    void shutdownSending();
    void close() { socket_.reset(); }

    // True when bytes or the server's close arrive within `limit`.
    bool readableWithin(std::chrono::milliseconds limit);
    // Everything until the server closes; none when `limit` passes first
    // (a bound against a hung test, not a timing check).
    std::optional<std::string> readToEnd(std::chrono::milliseconds limit = std::chrono::seconds(20));

  private:
    UniqueFd socket_;
};

// The whole exchange: each segment sent on its own, then the sending side
// shut when `halfClose`; returns what came back until the close.
std::optional<std::string> exchange(std::uint16_t port, const std::vector<std::string>& segments,
                                    bool halfClose = false);

// A loopback port on which nothing listens now (taken, then given back).
std::uint16_t freePort();

// A plain listening socket on 127.0.0.1 that keeps a port busy.
class PortHolder {
  public:
    explicit PortHolder(std::uint16_t port);
    std::uint16_t port() const { return port_; }

  private:
    UniqueFd socket_;
    std::uint16_t port_;
};

} // namespace quillmark::test
