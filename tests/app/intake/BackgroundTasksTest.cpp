/*
 * Checks that BackgroundTasks runs each started callable on its own thread with a stop token, and
 * that stopAll asks every task to stop and waits for it to return. It also checks that an
 * exception thrown inside a task is written to the studio log rather than escaping.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "app/intake/BackgroundTasks.h"
#include "log/StudioLog.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

class BackgroundTasksTest : public test::TempHomeTest {};

TEST_F(BackgroundTasksTest, TasksRunSideBySideAndStopAllEndsThem) {
    BackgroundTasks tasks;
    std::atomic<int> stopped{0};
    for (int i = 0; i < 3; ++i)
        tasks.start([&](std::stop_token stop) {
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            never.wait(lock, stop, [] { return false; }); // until the stop comes
            ++stopped;
        });
    tasks.start([](std::stop_token) { throw std::runtime_error("a failing task stays inside its thread"); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The throwing task ends at once, so the count settles at three. Polling for up to five
    // seconds allows for thread start-up.
    while (tasks.runningCount() != 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(tasks.runningCount(), 3u);

    tasks.stopAll();
    // Each blocked task has already returned by the time stopAll does.
    EXPECT_EQ(stopped.load(), 3);
    EXPECT_EQ(tasks.runningCount(), 0u);
    // What escaped the failing task is in the failure log.
    const auto lines = StudioLog::memoryLines();
    // The entry is found by the job column marker together with the exception's own text.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("| job |") != std::string::npos &&
               line.find("a failing task stays inside its thread") != std::string::npos;
    }));
}

} // namespace
} // namespace quillmark
