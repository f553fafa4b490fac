/*
 * Exercises PendingResult, raceWithDeadline and ResumeOnce with a ManualClock, so a time-out
 * happens only when the test advances the clock. A PendingResult takes the first of a delivery, a
 * failure or the limit, and drops anything after it. A stop ends its wait with Cancelled. The race
 * returns the work's value or rethrows its error; at the limit it returns empty and asks the work
 * to stop.
 */
#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Deadline.h"
#include "platform/foundation/ResumeOnce.h"
#include "support/ManualClock.h"

namespace quillmark {
namespace {

using namespace std::chrono_literals;

TEST(Deadline, TheFirstOfResultFailureAndTimeOutWinsOnce) {
    test::ManualClock clock;
    std::stop_source stop;

    PendingResult<int> early;
    early.deliver(5);
    // A second delivery returns false, and the first value is the one returned.
    EXPECT_FALSE(early.deliver(6));
    EXPECT_EQ(early.waitFor(clock, 8s, stop.get_token()), 5);

    PendingResult<int> failed;
    failed.fail(std::make_exception_ptr(std::runtime_error("broken")));
    // A failure is rethrown from waitFor as the stored exception.
    EXPECT_THROW(failed.waitFor(clock, 8s, stop.get_token()), std::runtime_error);

    // Nothing arrives: only advancing the clock past the limit ends the wait.
    PendingResult<int> silent;
    auto waiting =
        std::async(std::launch::async, [&] { return silent.waitFor(clock, 8s, stop.get_token()); });
    // The clock is advanced only once the waiter sleeps on it. 7 s of the 8 s limit leaves the
    // wait pending, and the next second reaches the limit, giving nullopt.
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(7s);
    EXPECT_EQ(waiting.wait_for(30ms), std::future_status::timeout);
    clock.advance(1s);
    EXPECT_EQ(waiting.get(), std::nullopt);
    EXPECT_FALSE(silent.deliver(1)); // a late result is dropped
}

TEST(Deadline, AStopEndsTheWaitWithCancelled) {
    test::ManualClock clock;
    std::stop_source stop;
    PendingResult<int> pending;
    auto waiting =
        std::async(std::launch::async, [&] { return pending.waitFor(clock, 8s, stop.get_token()); });
    ASSERT_TRUE(clock.waitForSleepers(1));
    stop.request_stop();
    EXPECT_THROW(waiting.get(), Cancelled);
    // After a cancelled wait, a delivery is refused just like a late one.
    EXPECT_FALSE(pending.deliver(1));
}

TEST(Deadline, RaceReturnsTheWorkOrStopsItWhenTheLimitPasses) {
    test::ManualClock clock;
    std::stop_source stop;
    EXPECT_EQ(raceWithDeadline(clock, 8s, stop.get_token(), [](std::stop_token) { return 11; }), 11);
    EXPECT_THROW(raceWithDeadline(clock, 8s, stop.get_token(),
                                  [](std::stop_token) -> int { throw std::runtime_error("bad grant"); }),
                 std::runtime_error);

    // A hung work: the clock passes the limit, the race ends without it, and
    // the work is asked to stop.
    auto workStopped = std::make_shared<std::promise<void>>();
    auto stoppedFuture = workStopped->get_future();
    auto race = std::async(std::launch::async, [&] {
        // The work never ends by itself: it polls its own token, so only the race's stop lets it
        // return and fulfil the promise.
        return raceWithDeadline(clock, 8s, stop.get_token(), [workStopped](std::stop_token workStop) {
            while (!workStop.stop_requested())
                std::this_thread::sleep_for(1ms);
            workStopped->set_value();
            return 1;
        });
    });
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(8s);
    EXPECT_EQ(race.get(), std::nullopt);
    EXPECT_EQ(stoppedFuture.wait_for(5s), std::future_status::ready);
}

TEST(ResumeOnce, ExactlyOneOfManyRacingThreadsGoesOn) {
    ResumeOnce once;
    std::atomic<int> winners = 0;
    std::vector<std::jthread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&] { winners += once.claim() ? 1 : 0; });
    // Clearing the vector joins every jthread before the winners are counted.
    threads.clear();
    EXPECT_EQ(winners, 1);
    EXPECT_TRUE(once.isClaimed());
}

} // namespace
} // namespace quillmark
