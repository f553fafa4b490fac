#pragma once

// A 1-ms heartbeat on the GUI thread: the longest gap between two beats is
// the longest time the thread could not answer (a stall), split into the
// thread's own work and its wait for a free core.

#include <functional>
#include <string>

#include <QElapsedTimer>
#include <QTimer>

namespace quillmark::bench {

class GuiHeartbeat {
  public:
    GuiHeartbeat();

    // Forgets what was seen and starts beating.
    void start();
    void stop();

    double longestStallMs() const { return longestNs_ / 1e6; }
    // Of the longest stall: the GUI thread's own work and its wait for a core.
    double longestStallRunMs() const { return longestRunNs_ / 1e6; }
    double longestStallWaitMs() const { return longestWaitNs_ / 1e6; }

  private:
    void beat();

    QElapsedTimer clock_;
    QTimer timer_;
    qint64 lastNs_ = 0;
    qint64 lastRunNs_ = 0;
    qint64 lastWaitNs_ = 0;
    qint64 longestNs_ = 0;
    qint64 longestRunNs_ = 0;
    qint64 longestWaitNs_ = 0;
};

// Runs the event loop until `done` holds; throws std::runtime_error naming
// `what` after `timeoutSeconds`.
void runEventsUntil(const std::function<bool()>& done, const std::string& what, double timeoutSeconds = 120);

} // namespace quillmark::bench
