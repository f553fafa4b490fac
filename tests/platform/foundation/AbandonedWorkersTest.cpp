#include "platform/foundation/AbandonedWorkers.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// A kept worker is asked to stop when it is handed over, and the keeper does
// not go before the worker has ended.
TEST(AbandonedWorkers, StopsWhatItKeepsAndJoinsItBeforeItGoes) {
    std::atomic<bool> sawStop = false;
    {
        AbandonedWorkers workers;
        auto ended = std::make_shared<std::atomic<bool>>(false);
        std::jthread worker([&sawStop, ended](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            never.wait(lock, stop, [] { return false; });
            sawStop = true;
            ended->store(true);
        });
        workers.adopt(std::move(worker), ended);
        EXPECT_EQ(workers.count(), 1u);
    }
    EXPECT_TRUE(sawStop);
}

} // namespace
} // namespace quillmark
