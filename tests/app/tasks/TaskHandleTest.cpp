/*
 * Tests TaskHandle, which runs a work function on another thread with a TaskTicket and applies its
 * result, or its failure, on the main thread through the context's event loop. The ticket reports
 * stop requests and posts progress to the main thread. Starting a new task stops the running one
 * and discards whatever it later posts or returns, and cancel does the same. Destroying the handle
 * stops and joins all its tasks, including replaced ones.
 */
#include <atomic>
#include <memory>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <thread>

#include <QObject>
#include <gtest/gtest.h>

#include "app/tasks/TaskHandle.h"
#include "support/EventLoop.h"

namespace quillmark {
namespace {

using namespace std::chrono_literals;

TEST(TaskHandle, RunsWorkOffTheMainThreadAndAppliesTheResultOnIt) {
    QObject context;
    TaskHandle handle(&context);
    const auto mainThread = std::this_thread::get_id();
    std::thread::id workThread, doneThread;
    std::optional<int> result;

    handle.start(
        [&](const TaskTicket&) {
            workThread = std::this_thread::get_id();
            return 42;
        },
        [&](int value) {
            doneThread = std::this_thread::get_id();
            result = value;
        });
    // The handle stays active until the done callback has run on the main thread.
    EXPECT_TRUE(handle.isActive());
    ASSERT_TRUE(test::runEventsUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, 42);
    EXPECT_NE(workThread, mainThread);
    EXPECT_EQ(doneThread, mainThread);
    EXPECT_FALSE(handle.isActive());
}

// A handle that outlives its context: what its worker posts once the context
// is gone is dropped before it reaches Qt.
TEST(TaskHandle, PostsToAContextThatIsGoneAreDropped) {
    auto context = std::make_unique<QObject>();
    TaskHandle handle(context.get());
    std::binary_semaphore contextGone(0), posted(0);
    std::atomic<int> applied = 0;
    handle.start(
        [&](const TaskTicket& ticket) {
            // The worker waits until the context is destroyed, so its post always comes after the
            // context is gone.
            contextGone.acquire();
            ticket.post([&] { ++applied; });
            posted.release();
        },
        [&] { ++applied; });
    context.reset();
    contextGone.release();
    posted.acquire();
    // Joining first means every post has already been made; 50 ms of events then shows that
    // neither the post nor the done callback ran.
    handle.stopAndJoin();
    test::runEventsFor(50ms);
    EXPECT_EQ(applied, 0);
}

TEST(TaskHandle, AReplacedTaskIsStoppedAndChangesNoStateWhenItEnds) {
    QObject context;
    TaskHandle handle(&context);
    std::binary_semaphore firstMayEnd(0), firstStarted(0);
    std::atomic<bool> firstSawStop = false;
    std::vector<std::string> applied;

    handle.start(
        [&](const TaskTicket& ticket) {
            firstStarted.release();
            firstMayEnd.acquire();
            firstSawStop = ticket.stopRequested();
            ticket.post([&] { applied.push_back("first progress"); });
            return std::string("first");
        },
        [&](std::string value) { applied.push_back(value); });
    // Waiting here makes sure the first task is already running when it is replaced.
    firstStarted.acquire();

    // Starting a second task requests a stop on the first, which firstSawStop records.
    handle.start([](const TaskTicket&) { return std::string("second"); },
                 [&](std::string value) { applied.push_back(value); });
    ASSERT_TRUE(test::runEventsUntil([&] { return !applied.empty(); }));
    // The first task ends only after the second's result has been applied, so its progress and its
    // result both arrive late and are dropped.
    firstMayEnd.release();
    test::runEventsFor(100ms);

    EXPECT_TRUE(firstSawStop);
    EXPECT_EQ(applied, std::vector<std::string>{"second"});
    EXPECT_FALSE(handle.isActive());
}

TEST(TaskHandle, CancelDropsResultsFailuresAndProgress) {
    struct Case {
        const char* name;
        bool throws;
    };
    for (const Case& c : {Case{"result", false}, Case{"failure", true}}) {
        SCOPED_TRACE(c.name);
        QObject context;
        TaskHandle handle(&context);
        std::binary_semaphore mayEnd(0);
        std::atomic<bool> sawStop = false;
        int applied = 0;
        handle.start(
            [&](const TaskTicket& ticket) {
                mayEnd.acquire();
                sawStop = ticket.stopRequested();
                ticket.post([&] { ++applied; });
                if (c.throws)
                    throw std::runtime_error("boom");
                return 1;
            },
            [&](int) { ++applied; }, [&](std::exception_ptr) { ++applied; });
        // cancel makes the handle inactive at once, while the work is still blocked on the
        // semaphore.
        handle.cancel();
        EXPECT_FALSE(handle.isActive());
        mayEnd.release();
        test::runEventsFor(100ms);
        EXPECT_TRUE(sawStop);
        EXPECT_EQ(applied, 0);
    }
}

TEST(TaskHandle, FailuresReachTheMainThreadAndDoneMayStartTheNextTask) {
    QObject context;
    TaskHandle handle(&context);
    std::string failure;
    bool secondDone = false;

    // A work returning void pairs with a done callback that takes no arguments.
    handle.start([](const TaskTicket&) -> void { throw std::runtime_error("The disk is full."); }, [] {},
                 [&](std::exception_ptr error) {
                     try {
                         std::rethrow_exception(error);
                     } catch (const std::exception& e) {
                         failure = e.what();
                     }
                     // The handle is already inactive inside the failure callback, so the next
                     // task can be started from there.
                     EXPECT_FALSE(handle.isActive());
                     handle.start([](const TaskTicket&) {}, [&] { secondDone = true; });
                 });
    ASSERT_TRUE(test::runEventsUntil([&] { return secondDone; }));
    EXPECT_EQ(failure, "The disk is full.");
    EXPECT_FALSE(handle.isActive());
}

TEST(TaskHandle, DestroyingTheHandleStopsAndJoinsItsTasks) {
    QObject context;
    std::atomic<int> exited = 0;
    {
        TaskHandle handle(&context);
        auto untilStopped = [&](const TaskTicket& ticket) {
            while (!ticket.stopRequested())
                std::this_thread::sleep_for(1ms);
            ++exited;
        };
        handle.start(untilStopped, [] {});
        handle.start(untilStopped, [] {}); // the first one is now retired, still running
    }
    // Both the replaced task and the current one ran until stopped, so the destructor joined both.
    EXPECT_EQ(exited, 2);
    test::runEventsFor(20ms); // nothing queued by them may crash now
}

} // namespace
} // namespace quillmark
