#include "platform/net/LoopbackListener.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <list>
#include <unistd.h>
#include <utility>

#include <QHostAddress>
#include <QMetaObject>
#include <QObject>
#include <QTcpServer>
#include <QThread>
#include <fmt/format.h>

#include "platform/net/ListenError.h"
#include "platform/net/LoopbackExchange.h"

namespace quillmark::net {

namespace {

// Hands each accepted socket to its owner as a bare descriptor: the
// exchanges read and write it themselves, since a QTcpSocket treats the
// client's half-close as the end of the whole connection and could no longer
// answer.
class DescriptorServer final : public QTcpServer {
  public:
    DescriptorServer(std::function<void(int)> accepted, QObject* parent)
        : QTcpServer(parent), accepted_(std::move(accepted)) {}

  protected:
    void incomingConnection(qintptr descriptor) override { accepted_(static_cast<int>(descriptor)); }

  private:
    std::function<void(int)> accepted_;
};

} // namespace

// Everything that lives on the listener's thread; touched only there.
struct LoopbackListener::Loop {
    // An accepted connection that waits for a free place.
    struct Waiting {
        int descriptor;
        std::uint16_t port;
    };

    Loop(LoopbackLimits limits, LoopbackHandler handler) : limits(limits), handler(std::move(handler)) {}

    // Runs `work` on the loop's thread and waits for it; its exception
    // reaches the caller.
    template <class Work> void run(QThread* thread, Work work) {
        if (QThread::currentThread() == thread) {
            work();
            return;
        }
        std::exception_ptr error;
        // Blocking: the loop's thread never waits for the caller, and the work is short.
        QMetaObject::invokeMethod(
            &context,
            [&] {
                try {
                    work();
                } catch (...) {
                    error = std::current_exception();
                }
            },
            Qt::BlockingQueuedConnection);
        if (error)
            std::rethrow_exception(error);
    }

    void listen(std::uint16_t port) {
        closeServer();
        auto candidate =
            std::make_unique<DescriptorServer>([this](int descriptor) { accepted(descriptor); }, &context);
        QObject::connect(candidate.get(), &QTcpServer::acceptError, &context, [this] {
            // Out of descriptors: accepting resumes when a connection closes.
            paused = true;
        });
        candidate->setListenBacklogSize(limits.maxConnections);
        if (!candidate->listen(QHostAddress::LocalHost, port))
            throw ListenError(fmt::format("The loopback port {} could not be listened on: {}", port,
                                          candidate->errorString().toStdString()),
                              static_cast<int>(candidate->serverError()));
        server = std::move(candidate);
        paused = false;
    }

    void closeServer() {
        if (server)
            server->close();
        server.reset();
    }

    void accepted(int descriptor) {
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
        const std::uint16_t port = server->serverPort();
        // Connections that send nothing must not keep a real request out
        // until their head time runs out, so the oldest of them gives way.
        if (full() && waiting.empty())
            dropOldestAwaitingHead();
        if (full() || !waiting.empty()) {
            // Accepted already (the server takes what the backlog holds), so it waits here.
            waiting.push_back({descriptor, port});
            if (!paused) {
                server->pauseAccepting();
                paused = true;
            }
        } else {
            begin({descriptor, port});
        }
    }

    bool full() const { return static_cast<int>(exchanges.size()) >= limits.maxConnections; }

    void dropOldestAwaitingHead() {
        const auto idle =
            std::find_if(exchanges.begin(), exchanges.end(),
                         [](const LoopbackExchange* exchange) { return exchange->awaitingHead(); });
        if (idle != exchanges.end())
            (*idle)->drop(); // closed() takes it out of the list
    }

    // The port is the one the connection came in on, even when the server
    // stopped listening before its turn came.
    void begin(Waiting next) {
        auto* exchange = new LoopbackExchange(
            UniqueFd(next.descriptor), next.port, limits, handler,
            [this](LoopbackExchange* done) { closed(done); }, &context);
        exchanges.push_back(exchange);
    }

    void closed(LoopbackExchange* exchange) {
        exchanges.remove(exchange);
        exchange->deleteLater();
        while (!waiting.empty() && static_cast<int>(exchanges.size()) < limits.maxConnections) {
            const Waiting next = waiting.front();
            waiting.pop_front();
            begin(next);
        }
        if (paused && server && waiting.empty() &&
            static_cast<int>(exchanges.size()) < limits.maxConnections) {
            server->resumeAccepting();
            paused = false;
        }
    }

    void end() {
        closeServer();
        for (const Waiting& next : waiting)
            ::close(next.descriptor);
        waiting.clear();
        for (LoopbackExchange* exchange : exchanges)
            exchange->abandon();
        exchanges.clear();
        // The open exchanges and those already waiting for their deferred delete.
        const QObjectList children = context.children();
        qDeleteAll(children);
    }

    const LoopbackLimits limits;
    const LoopbackHandler handler;
    QObject context;
    std::unique_ptr<DescriptorServer> server;
    bool paused = false;
    std::list<LoopbackExchange*> exchanges; // in the order they were accepted
    std::deque<Waiting> waiting;
};

LoopbackListener::LoopbackListener(const std::string& threadName, LoopbackLimits limits,
                                   LoopbackHandler handler)
    : thread_(std::make_unique<QThread>()), loop_(std::make_unique<Loop>(limits, std::move(handler))) {
    thread_->setObjectName(QString::fromStdString(threadName));
    loop_->context.moveToThread(thread_.get());
    thread_->start();
}

LoopbackListener::~LoopbackListener() {
    loop_->run(thread_.get(), [this] { loop_->end(); });
    thread_->quit();
    thread_->wait();
}

void LoopbackListener::listen(std::uint16_t port) {
    loop_->run(thread_.get(), [this, port] { loop_->listen(port); });
}

void LoopbackListener::stopListening() {
    loop_->run(thread_.get(), [this] { loop_->closeServer(); });
}

} // namespace quillmark::net
