/*
 * Tests runWatchedWrite, which runs a write under a time limit measured on a clock. The write gets
 * a stop token and a beat callback, and each beat restarts the limit. A write that stays silent
 * for the whole limit has its stop requested and is reported as a MediaExporterError. A stop from
 * the caller, an exception thrown by the write itself and a normal return all pass through as they
 * are. A ManualClock is advanced by hand, so the limit is reached without real waiting.
 */
#include "export/clips/ClipWriterWatchdog.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "platform/foundation/Cancelled.h"
#include "support/ManualClock.h"

namespace quillmark {
namespace {

using namespace std::chrono_literals;

// Waits until the write's stop is requested, then ends as a stopped write does.
void waitForStop(std::stop_token stop) {
    // The predicate never turns true, so only a stop request on the token wakes this wait. That is
    // how a watchdog stop reaches a write that is blocked.
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, stop, [] { return false; });
    throw Cancelled();
}

// The limit is 45 s and is counted from the last beat, not from the start.
TEST(ClipWriterWatchdog, StopsAWriteThatHandsNothingOnForTheLimit) {
    test::ManualClock clock;
    bool stoppedEarly = false;
    try {
        MediaExporter::runWatchedWrite(clock, 45s, {},
                                       [&](std::stop_token stop, const std::function<void()>& beat) {
                                           // Waits until the watchdog sleeps on the clock, so the
                                           // first advance is not lost before the watchdog starts
                                           // timing.
                                           ASSERT_TRUE(clock.waitForSleepers(1));
                                           clock.advance(44s);
                                           beat(); // progress just before the limit moves it on
                                           clock.advance(2s);
                                           // The second sleep shows that the watchdog has re-armed
                                           // after the beat. At that point only 2 s have passed
                                           // since the beat.
                                           ASSERT_TRUE(clock.waitForSleepsBegun(2));
                                           stoppedEarly = stop.stop_requested();
                                           // This brings the time since the beat to 2 + 44 = 46 s,
                                           // which is past the 45 s limit, so the stop is
                                           // requested.
                                           clock.advance(44s);
                                           waitForStop(stop);
                                       });
        ADD_FAILURE() << "the stalled write was not stopped";
    } catch (const MediaExporterError& error) {
        EXPECT_STREQ(error.what(), "A video clip could not be exported: The clip writer stopped.");
    }
    EXPECT_FALSE(stoppedEarly);
}

TEST(ClipWriterWatchdog, PassesOnTheCallersStopAndTheWritesOwnOutcome) {
    test::ManualClock clock;
    std::stop_source caller;
    EXPECT_THROW(MediaExporter::runWatchedWrite(clock, 45s, caller.get_token(),
                                                [&](std::stop_token stop, const std::function<void()>&) {
                                                    // The caller's stop reaches the write's token and
                                                    // comes out as Cancelled, not as the watchdog's
                                                    // "stopped" error.
                                                    caller.request_stop();
                                                    waitForStop(stop);
                                                }),
                 Cancelled);
    EXPECT_THROW(MediaExporter::runWatchedWrite(
                     clock, 45s, {},
                     [](std::stop_token, const std::function<void()>&) { throw std::logic_error("x"); }),
                 std::logic_error);
    int beats = 0;
    // A write that returns normally finishes without an error, after its single beat.
    MediaExporter::runWatchedWrite(clock, 45s, {}, [&](std::stop_token, const std::function<void()>& beat) {
        beat();
        ++beats;
    });
    EXPECT_EQ(beats, 1);
}

} // namespace
} // namespace quillmark
