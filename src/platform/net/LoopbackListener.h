#pragma once

// A TCP listener on 127.0.0.1 that answers one request per connection. The
// listening socket and every connection live on one thread of the
// listener's own, driven by socket readiness, so an idle or slow client
// never holds up another: each connection is bounded by the limits (head
// size, head time, answer time), and at most `maxConnections` are open at
// once. When every place is taken, a new connection takes the place of the
// oldest one that has not sent its whole request head yet; only when all are
// being answered does it wait, accepted, until a place is free. listen(),
// stopListening() and the end of the listener wait for that thread with a
// blocking queued call; the thread never waits for the caller.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/LoopbackAnswer.h"

class QObject;
class QThread;

namespace quillmark::net {

class LoopbackListener {
  public:
    // Starts the thread, named `threadName`; listens on nothing yet.
    LoopbackListener(const std::string& threadName, LoopbackLimits limits, LoopbackHandler handler);
    // Closes the listening socket and every open connection, then ends the thread.
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Stops listening, then listens on 127.0.0.1 at `port` (address reuse as
    // the platform sets it for listeners, never port sharing). Throws
    // ListenError when the port cannot be listened on.
    void listen(std::uint16_t port);

    // Closes the listening socket; connections already accepted finish their
    // exchange. Nothing happens when not listening.
    void stopListening();

  private:
    struct Loop;
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<Loop> loop_; // lives on thread_
};

} // namespace quillmark::net
