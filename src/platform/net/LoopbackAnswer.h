#pragma once

// What a loopback listener's owner gives it: the answer to one request, the
// limits every connection keeps, and the handler that turns a request head
// into its answer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/UniqueFd.h"

namespace quillmark::net {

// What is sent back for one request: `head` first (status line, headers and
// any short body), then the next `bodyLength` bytes of `body` when open.
struct LoopbackAnswer {
    std::string head;
    UniqueFd body;
    std::uint64_t bodyLength = 0;
};

struct LoopbackLimits {
    std::size_t maxHeadBytes = 16384;
    // From the accept to the head's end.
    std::chrono::milliseconds headTime{10000};
    // From the head's end to the client's close after the whole answer.
    std::chrono::milliseconds answerTime{60000};
    int maxConnections = 256;
    std::size_t sendBufferBytes = 64 * 1024;
};

// Turns a request head (the bytes up to and including its empty line, or all
// that came before the half-close) into the answer; none closes the
// connection without one. Runs on the listener's thread; `port` is the port
// the connection came in on.
using LoopbackHandler =
    std::function<std::optional<LoopbackAnswer>(std::string_view head, std::uint16_t port)>;

} // namespace quillmark::net
