/*
 * Measures how long the GUI thread goes without serving a 1-ms timer. Each beat compares the
 * elapsed clock and the thread's scheduler run and wait totals with those of the previous beat,
 * and keeps the largest gap. start clears the records and takes the first reading, and stop takes
 * one last beat. runEventsUntil spins the event loop so the beats can fire.
 */
#include "GuiHeartbeat.h"

#include <fstream>
#include <stdexcept>

#include <QCoreApplication>

namespace quillmark::bench {

namespace {

// The calling thread's time on a core and waiting for one, in ns.
void threadTimes(qint64& runNs, qint64& waitNs) {
    std::ifstream("/proc/thread-self/schedstat") >> runNs >> waitNs;
}

} // namespace

GuiHeartbeat::GuiHeartbeat() {
    clock_.start();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
}

void GuiHeartbeat::start() {
    longestNs_ = longestRunNs_ = longestWaitNs_ = 0;
    lastNs_ = clock_.nsecsElapsed();
    threadTimes(lastRunNs_, lastWaitNs_);
    timer_.start();
}

void GuiHeartbeat::stop() {
    // The final beat closes the gap that is still open, so a stall running up to the stop is
    // counted.
    beat();
    timer_.stop();
}

void GuiHeartbeat::beat() {
    const qint64 now = clock_.nsecsElapsed();
    qint64 runNs = 0;
    qint64 waitNs = 0;
    threadTimes(runNs, waitNs);
    // The run and wait shares are replaced only together with the longest gap, so all three
    // describe the same stall.
    if (now - lastNs_ > longestNs_) {
        longestNs_ = now - lastNs_;
        longestRunNs_ = runNs - lastRunNs_;
        longestWaitNs_ = waitNs - lastWaitNs_;
    }
    lastNs_ = now;
    lastRunNs_ = runNs;
    lastWaitNs_ = waitNs;
}

void runEventsUntil(const std::function<bool()>& done, const std::string& what, double timeoutSeconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutSeconds * 1000)
            throw std::runtime_error("Timed out waiting for " + what + ".");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

} // namespace quillmark::bench
