/*
 * Tests OrderedWorkers, a pool that runs submitted jobs on a fixed number of threads. takeNext
 * hands results back in submission order and rethrows a job's exception to whoever takes its
 * result. Latches force jobs to finish out of order, or keep one job running while the pool is
 * destroyed.
 */
#include "platform/foundation/OrderedWorkers.h"

#include <atomic>
#include <latch>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace quillmark {
namespace {

TEST(OrderedWorkers, ResultsComeBackInOrderFromAFewLastingThreads) {
    OrderedWorkers<int> workers(3);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    // The first job waits until the later ones are done, so they finish out of order.
    std::latch laterDone(4);
    workers.submit([&] {
        laterDone.wait();
        return 0;
    });
    for (int i = 1; i <= 20; ++i) {
        workers.submit([&, i] {
            {
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            if (i <= 4)
                laterDone.count_down();
            return i;
        });
    }
    // Indices 0 to 20 cover job 0 plus the 20 later jobs.
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(workers.takeNext(), i);
    EXPECT_EQ(workers.pending(), 0u);
    EXPECT_LE(threads.size(), 3u); // the pool's own threads, not one per job
}

TEST(OrderedWorkers, AJobsErrorReachesItsTakerAndLaterJobsStillRun) {
    OrderedWorkers<int> workers(2);
    workers.submit([]() -> int { throw std::runtime_error("The picture could not be drawn."); });
    workers.submit([] { return 7; });
    // The throwing job's exception comes out of takeNext, and the next job's result is still
    // delivered after it.
    EXPECT_THROW(workers.takeNext(), std::runtime_error);
    EXPECT_EQ(workers.takeNext(), 7);
}

TEST(OrderedWorkers, GoingWithJobsLeftWaitsForTheRunningOne) {
    std::atomic<int> ran = 0;
    std::latch started(1);
    std::latch release(1);
    {
        OrderedWorkers<int> workers(1);
        workers.submit([&] {
            started.count_down();
            release.wait();
            return ++ran;
        });
        for (int i = 0; i < 5; ++i)
            workers.submit([&] { return ++ran; });
        started.wait();
        release.count_down();
    }
    // Only the first job is sure to have run; the check is that destruction returns after the
    // running job, not how many queued jobs ran.
    EXPECT_GE(ran.load(), 1);
}

} // namespace
} // namespace quillmark
