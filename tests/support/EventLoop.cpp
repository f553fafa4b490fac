/*
 * Drives the Qt event loop by polling: each turn handles the waiting events, then sleeps a
 * millisecond so a waiting test does not spin.
 */
#include "support/EventLoop.h"

#include <thread>

#include <QCoreApplication>
#include <QEventLoop>

namespace quillmark::test {

bool runEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // `done` is checked before any events run, so a condition already true returns at once;
    // reaching the deadline returns false without a last check.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void runPendingEvents() {
    // Sends the posted events first, then handles whatever is still waiting.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void runEventsFor(std::chrono::milliseconds duration) {
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace quillmark::test
