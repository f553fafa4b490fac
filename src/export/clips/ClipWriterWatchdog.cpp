/*
 * Runs a write on the calling thread while a watch thread sleeps until the last beat plus limit.
 * When no beat came in that time, the watch thread marks a stall and stops the write through
 * writeStop. A stop of the caller's token is forwarded into the same source.
 */
#include "export/clips/ClipWriterWatchdog.h"

#include <atomic>
#include <thread>

#include "export/clips/MediaExporterError.h"

namespace quillmark::MediaExporter {

void runWatchedWrite(const Clock& clock, Clock::Duration limit, std::stop_token stop,
                     const WatchedWrite& write) {
    std::stop_source writeStop;
    const std::stop_callback forward(stop, [&writeStop] { writeStop.request_stop(); });
    // Stored as a tick count so both threads share the last beat through one atomic value.
    std::atomic<Clock::Duration::rep> lastBeat{clock.now().time_since_epoch().count()};
    std::atomic<bool> stalled{false};
    auto lastBeatTime = [&lastBeat] { return Clock::TimePoint(Clock::Duration(lastBeat.load())); };
    // Declared last, so it is stopped and joined before what it reads goes.
    std::jthread watch([&](std::stop_token watchStop) {
        // A beat during the sleep moves the deadline, so after waking the gap is measured again
        // before anything is stopped; the loop ends when sleepUntil reports the watch was stopped.
        while (clock.sleepUntil(lastBeatTime() + limit, watchStop)) {
            if (clock.now() - lastBeatTime() >= limit) {
                stalled.store(true);
                writeStop.request_stop();
                return;
            }
        }
    });
    const auto beat = [&clock, &lastBeat] { lastBeat.store(clock.now().time_since_epoch().count()); };
    try {
        write(writeStop.get_token(), beat);
    } catch (...) {
        watch.request_stop();
        watch.join();
        // A stall replaces whatever the stopped write threw with the clip-writer error.
        if (stalled.load())
            throw MediaExporterError::clipExportFailed("The clip writer stopped.");
        throw;
    }
    watch.request_stop();
    watch.join();
}

} // namespace quillmark::MediaExporter
