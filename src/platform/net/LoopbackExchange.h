#pragma once

// The one request and answer of one accepted loopback connection, driven by
// socket readiness on the listener's thread: the head is read up to its empty
// line or the client's half-close, within a byte and a time limit; the
// answer's head and body then go out through a bounded buffer within the
// answer's time limit; last, the sending side is shut and what the client
// still sends is drained until it closes, so the answer is not cut off by a
// reset. Any limit passed, a head the handler refuses or a socket error
// closes the connection at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/foundation/UniqueFd.h"
#include "platform/net/LoopbackAnswer.h"

namespace quillmark::net {

class LoopbackExchange : public QObject {
  public:
    // Takes the non-blocking socket `descriptor`; `closed` runs once, after the
    // socket is closed, and may delete this object later (deleteLater).
    LoopbackExchange(UniqueFd descriptor, std::uint16_t port, const LoopbackLimits& limits,
                     const LoopbackHandler& handler, std::function<void(LoopbackExchange*)> closed,
                     QObject* parent);

    // Closes the socket without calling `closed` (the listener's end).
    void abandon();

    // True until the whole request head has come.
    bool awaitingHead() const { return stage_ == Stage::head; }
    // Closes the socket now and calls `closed`, as a limit passed would.
    void drop();

  private:
    enum class Stage { head, answer, draining, closed };

    void readable();
    void readHead();
    void drain();
    void writable();
    void answer(std::string_view head);
    // Fills the send buffer from the answer's head and body; false when the
    // body file failed or ended early.
    bool refill();
    void close();

    UniqueFd socket_;
    std::uint16_t port_;
    const LoopbackLimits& limits_;
    const LoopbackHandler& handler_;
    std::function<void(LoopbackExchange*)> closed_;
    Stage stage_ = Stage::head;
    QSocketNotifier readNotifier_;
    QSocketNotifier writeNotifier_;
    QTimer deadline_;
    std::string head_;
    std::size_t headSearched_ = 0;
    std::size_t drained_ = 0;
    LoopbackAnswer answer_;
    std::size_t headSent_ = 0;
    std::vector<char> buffer_;
    std::size_t bufferStart_ = 0;
};

// Where a request head ends: the offset just past its first empty line (LF
// LF or LF CR LF), searched from `from`; none while it has not come.
std::optional<std::size_t> headEnd(std::string_view bytes, std::size_t from = 0);

} // namespace quillmark::net
