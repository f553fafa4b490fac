#include <atomic>
#include <future>
#include <latch>
#include <stdexcept>
#include <thread>

#include <QObject>
#include <gtest/gtest.h>

#include "app/tasks/MainThread.h"
#include "support/EventLoop.h"

namespace quillmark {
namespace {

using namespace std::chrono_literals;

TEST(MainThread, PostedWorkRunsLaterOnTheMainThread) {
    QObject context;
    std::thread::id ranOn;
    bool ran = false;
    std::thread worker(
        [&] { postToMain(&context, [&] { ranOn = std::this_thread::get_id(), ran = true; }); });
    worker.join();
    EXPECT_FALSE(ran); // nothing runs until the event loop does
    ASSERT_TRUE(test::runEventsUntil([&] { return ran; }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(MainThread, PostedWorkIsDroppedWhenItsContextIsGone) {
    bool ran = false;
    {
        QObject context;
        postToMain(&context, [&] { ran = true; });
    }
    test::runPendingEvents();
    EXPECT_FALSE(ran);
}

TEST(MainThread, BlockingCallReturnsValuesAndFailuresFromTheMainThread) {
    QObject context;
    const auto mainThread = std::this_thread::get_id();
    std::stop_source stop;

    auto value = std::async(std::launch::async, [&] {
        return callOnMainBlocking(&context, stop.get_token(),
                                  [&] { return std::this_thread::get_id() == mainThread ? 7 : -1; });
    });
    auto failure = std::async(std::launch::async, [&] {
        callOnMainBlocking(&context, stop.get_token(), [] { throw std::runtime_error("no"); });
    });
    ASSERT_TRUE(test::runEventsUntil([&] {
        return value.wait_for(0s) == std::future_status::ready &&
               failure.wait_for(0s) == std::future_status::ready;
    }));
    EXPECT_EQ(value.get(), 7);
    EXPECT_THROW(failure.get(), std::runtime_error);

    // On the main thread itself it runs at once instead of waiting for itself.
    EXPECT_EQ(callOnMainBlocking(&context, stop.get_token(), [] { return 3; }), 3);
}

TEST(MainThread, BlockingCallGivesUpWhenStoppedAndSkipsTheCall) {
    QObject context;
    std::stop_source stop;
    std::atomic<bool> ran = false;
    // The main thread does not run its event loop here: it is busy stopping the worker.
    // Whether the stop comes just before the worker's wait or during it, the
    // call ends the same way.
    std::latch calling(1);
    std::thread worker([&] {
        calling.count_down();
        EXPECT_THROW(callOnMainBlocking(&context, stop.get_token(), [&] { ran = true; }), Cancelled);
    });
    calling.wait();
    stop.request_stop();
    worker.join();
    test::runPendingEvents();
    EXPECT_FALSE(ran);
}

} // namespace
} // namespace quillmark
