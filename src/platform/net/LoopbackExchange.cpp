/*
 * Serves one accepted loopback connection through a series of stages. In head it reads the request
 * up to its blank line. In answer it sends the handler's head and then the body file in
 * buffer-sized pieces. In draining it shuts its write side and reads until the client closes, and
 * closed frees everything. Qt socket notifiers drive reading and writing, and one single-shot
 * timer bounds first the head and then the answer, closing the connection when it fires.
 */
#include "platform/net/LoopbackExchange.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace quillmark::net {

namespace {

// What a draining client may still send before it is cut off.
constexpr std::size_t maxDrainedBytes = std::size_t{1} << 20;

bool wouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

// Returns the offset just past "\n\n" or "\n\r\n", so requests with bare line feeds and with CRLF
// both work. For "A\r\n\r\n" the newline at 2 is followed by "\r\n", and 5 is returned.
std::optional<std::size_t> headEnd(std::string_view bytes, std::size_t from) {
    for (std::size_t at = bytes.find('\n', from); at != std::string_view::npos;
         at = bytes.find('\n', at + 1)) {
        if (at + 1 < bytes.size() && bytes[at + 1] == '\n')
            return at + 2;
        if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n')
            return at + 3;
    }
    return std::nullopt;
}

LoopbackExchange::LoopbackExchange(UniqueFd descriptor, std::uint16_t port, const LoopbackLimits& limits,
                                   const LoopbackHandler& handler,
                                   std::function<void(LoopbackExchange*)> closed, QObject* parent)
    : QObject(parent), socket_(std::move(descriptor)), port_(port), limits_(limits), handler_(handler),
      closed_(std::move(closed)), readNotifier_(socket_.get(), QSocketNotifier::Read),
      writeNotifier_(socket_.get(), QSocketNotifier::Write) {
    // Writing waits for an answer; until then only readability wakes the exchange.
    writeNotifier_.setEnabled(false);
    QObject::connect(&readNotifier_, &QSocketNotifier::activated, this, [this] { readable(); });
    QObject::connect(&writeNotifier_, &QSocketNotifier::activated, this, [this] { writable(); });
    deadline_.setSingleShot(true);
    QObject::connect(&deadline_, &QTimer::timeout, this, [this] { close(); });
    deadline_.start(limits_.headTime);
}

// Ends the connection without calling the closed callback.
void LoopbackExchange::abandon() {
    closed_ = nullptr;
    close();
}

void LoopbackExchange::drop() {
    close();
}

void LoopbackExchange::readable() {
    if (stage_ == Stage::head)
        readHead();
    else if (stage_ == Stage::draining)
        drain();
}

void LoopbackExchange::readHead() {
    std::array<char, 4096> chunk{};
    for (;;) {
        // One byte past the limit tells an oversized head from a full one.
        const std::size_t room = limits_.maxHeadBytes + 1 - head_.size();
        const ssize_t count = ::recv(socket_.get(), chunk.data(), std::min(room, chunk.size()), 0);
        if (count > 0) {
            head_.append(chunk.data(), static_cast<std::size_t>(count));
            // Resuming two bytes back catches an ending split across reads, such as "\r\n\r" in
            // one chunk and "\n" in the next.
            const std::size_t from = headSearched_ >= 2 ? headSearched_ - 2 : 0;
            headSearched_ = head_.size();
            if (const auto end = headEnd(head_, from); end && *end <= limits_.maxHeadBytes) {
                answer(std::string_view(head_).substr(0, *end));
                return;
            }
            if (head_.size() > limits_.maxHeadBytes) {
                close();
                return;
            }
            continue;
        }
        if (count == 0) {
            // The client's half-close: what came is the whole request.
            if (head_.empty())
                close();
            else
                answer(head_);
            return;
        }
        if (errno == EINTR)
            continue;
        if (!wouldBlock(errno))
            close();
        return;
    }
}

void LoopbackExchange::answer(std::string_view head) {
    // Reading pauses while the answer is produced and sent, and resumes only for draining.
    readNotifier_.setEnabled(false);
    std::optional<LoopbackAnswer> answer;
    try {
        answer = handler_(head, port_);
    } catch (...) {
        // A handler that fails gives no answer; the connection still ends.
    }
    if (!answer) {
        close();
        return;
    }
    answer_ = std::move(*answer);
    head_.clear();
    head_.shrink_to_fit();
    stage_ = Stage::answer;
    // The answer timer restarts here and keeps running through draining, so a client that never
    // closes is still cut off.
    deadline_.start(limits_.answerTime);
    writeNotifier_.setEnabled(true);
    // Starts sending at once instead of waiting for the first write notification.
    writable();
}

bool LoopbackExchange::refill() {
    buffer_.clear();
    bufferStart_ = 0;
    // The head goes first, in pieces of at most sendBufferBytes. Once head and body are both sent,
    // refill returns true with an empty buffer, which writable takes as done.
    if (headSent_ < answer_.head.size()) {
        const std::size_t count = std::min(answer_.head.size() - headSent_, limits_.sendBufferBytes);
        buffer_.assign(answer_.head.begin() + static_cast<std::ptrdiff_t>(headSent_),
                       answer_.head.begin() + static_cast<std::ptrdiff_t>(headSent_ + count));
        headSent_ += count;
        return true;
    }
    if (answer_.bodyLength == 0)
        return true;
    // At least one byte is asked for, even when sendBufferBytes is 0, and bodyLength shrinks by
    // what each read returns.
    buffer_.resize(static_cast<std::size_t>(
        std::min<std::uint64_t>(answer_.bodyLength, std::max<std::size_t>(limits_.sendBufferBytes, 1))));
    for (;;) {
        const ssize_t count = ::read(answer_.body.get(), buffer_.data(), buffer_.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false; // a read error, or a file that shrank below its announced length
        buffer_.resize(static_cast<std::size_t>(count));
        answer_.bodyLength -= static_cast<std::uint64_t>(count);
        return true;
    }
}

void LoopbackExchange::writable() {
    if (stage_ != Stage::answer)
        return;
    for (;;) {
        if (bufferStart_ == buffer_.size()) {
            if (!refill()) {
                close();
                return;
            }
            if (buffer_.empty()) {
                // All sent: shut our side and let the client read to its end.
                answer_.body.reset();
                // Shutting the write side sends end-of-stream, so the client sees where the answer
                // ends; draining then waits for its close within the answer time.
                writeNotifier_.setEnabled(false);
                ::shutdown(socket_.get(), SHUT_WR);
                stage_ = Stage::draining;
                readNotifier_.setEnabled(true);
                drain();
                return;
            }
        }
        // MSG_NOSIGNAL turns a vanished peer into an error return instead of SIGPIPE.
        const ssize_t count =
            ::send(socket_.get(), buffer_.data() + bufferStart_, buffer_.size() - bufferStart_, MSG_NOSIGNAL);
        if (count > 0) {
            bufferStart_ += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && wouldBlock(errno))
            return;
        close();
        return;
    }
}

void LoopbackExchange::drain() {
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t count = ::recv(socket_.get(), chunk.data(), chunk.size(), 0);
        if (count > 0) {
            // Data arriving after the answer is read and discarded; past 1 MiB the connection is
            // cut.
            drained_ += static_cast<std::size_t>(count);
            if (drained_ > maxDrainedBytes) {
                close();
                return;
            }
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && wouldBlock(errno))
            return;
        close(); // the client's close, or an error
        return;
    }
}

// A second call returns at once, so the timer, the notifiers and error paths may each end up here.
void LoopbackExchange::close() {
    if (stage_ == Stage::closed)
        return;
    stage_ = Stage::closed;
    deadline_.stop();
    readNotifier_.setEnabled(false);
    writeNotifier_.setEnabled(false);
    socket_.reset();
    answer_.body.reset();
    // exchange clears the callback before calling it, so it runs at most once, and the callback
    // that abandon cleared is skipped.
    if (auto closed = std::exchange(closed_, nullptr))
        closed(this);
}

} // namespace quillmark::net
