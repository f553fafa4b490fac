/*
 * Checks BoundedPool against jobs from Gate. Each job holds its worker until the gate opens or its
 * stop token fires, and Gate tracks how many jobs run at once and how many finish. The tests cover
 * three things: the worker limit, jobs stopped before or while running, and the pool's destructor
 * stopping running jobs while dropping waiting ones.
 */
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>

#include <gtest/gtest.h>

#include "app/tasks/BoundedPool.h"

namespace quillmark {
namespace {

// Jobs that hold their worker until the test opens the gate, counting how
// many run at once.
struct Gate {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool open = false;
    int running = 0;
    int mostAtOnce = 0;
    int finished = 0;

    // Each job counts itself running and raises the peak, then waits. The stop-token overload of
    // wait returns once stop is requested, so a stopped job still finishes and counts without the
    // gate opening.
    BoundedPool::Job job() {
        return [this](std::stop_token stop) {
            std::unique_lock lock(mutex);
            ++running;
            mostAtOnce = std::max(mostAtOnce, running);
            changed.notify_all();
            changed.wait(lock, stop, [this] { return open; });
            --running;
            ++finished;
            changed.notify_all();
        };
    }
    // Waits under the same mutex the jobs use, so the predicate always reads consistent counts.
    template <class Predicate> void waitFor(Predicate predicate) {
        std::unique_lock lock(mutex);
        changed.wait(lock, predicate);
    }
    void release() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        // Notifying after the lock is released wakes every held job and any waitFor caller.
        changed.notify_all();
    }
};

TEST(BoundedPoolTest, RunsNoMoreJobsAtOnceThanItHasWorkers) {
    Gate gate;
    BoundedPool pool(3);
    for (int i = 0; i < 10; ++i)
        pool.submit({}, gate.job());
    gate.waitFor([&] { return gate.running == 3; });
    // With three workers and ten jobs, three are held and seven stay queued until the gate opens.
    EXPECT_EQ(pool.waitingCount(), 7u);
    gate.release();
    gate.waitFor([&] { return gate.finished == 10; });
    EXPECT_EQ(gate.mostAtOnce, 3);
}

TEST(BoundedPoolTest, AJobStoppedWhileWaitingNeverRunsAndARunningOneSeesItsStop) {
    Gate gate;
    BoundedPool pool(1);
    std::stop_source runningStop;
    std::stop_source waitingStop;
    pool.submit(runningStop.get_token(), gate.job());
    std::atomic<bool> waitingRan = false;
    pool.submit(waitingStop.get_token(), [&](std::stop_token) { waitingRan = true; });
    gate.waitFor([&] { return gate.running == 1; });

    waitingStop.request_stop();
    runningStop.request_stop(); // ends the held job without opening the gate
    // Only the held job ends; the queued one was stopped before a worker could take it.
    gate.waitFor([&] { return gate.finished == 1; });
    pool.stopAndJoin();
    EXPECT_FALSE(waitingRan);

    // A token already stopped at submit keeps the job from ever running.
    std::stop_source stopped;
    stopped.request_stop();
    BoundedPool second(1);
    std::atomic<bool> ran = false;
    second.submit(stopped.get_token(), [&](std::stop_token) { ran = true; });
    second.stopAndJoin();
    EXPECT_FALSE(ran);
}

TEST(BoundedPoolTest, GoingAwayStopsTheRunningJobsAndDropsTheWaitingOnes) {
    Gate gate;
    std::atomic<int> waitingRan = 0;
    {
        BoundedPool pool(2);
        pool.submit({}, gate.job());
        pool.submit({}, gate.job());
        for (int i = 0; i < 5; ++i)
            pool.submit({}, [&](std::stop_token) { ++waitingRan; });
        gate.waitFor([&] { return gate.running == 2; });
    } // joins: would hang if the held jobs did not see the pool's stop
    EXPECT_EQ(gate.finished, 2);
    // None of the five queued jobs ran before the pool went away.
    EXPECT_EQ(waitingRan, 0);
}

} // namespace
} // namespace quillmark
