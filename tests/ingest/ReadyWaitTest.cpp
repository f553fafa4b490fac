/*
 * Checks waitUntilReady, which blocks until a writer input can take more media data, and ends
 * early with a Failure when the writer fails or readiness never comes. FakeInput lets a test flip
 * readiness from another thread and calls the registered handler under its lock. FakeWriter
 * exposes a settable failure flag and error text. Each test checks through liveObservations that
 * the observation made by the wait is destroyed once the wait returns or throws. The timeout test
 * injects ReadyWaitTiming with a fake clock whose pause only advances time, so sixty seconds pass
 * at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "ingest/ConversionMessage.h"
#include "ingest/MatroskaFailure.h"
#include "ingest/ReadyWait.h"

namespace quillmark {
namespace {

using namespace std::chrono_literals;
using MatroskaAccess::conversionMessage;
using MatroskaAccess::Failure;

// A writer input whose readiness the test flips, reporting changes like a real
// writer would: from its own thread, to whoever observes.
class FakeInput : public MatroskaAccess::WriterInput {
  public:
    // Atomic because the waiting thread reads it while the test's other thread writes it.
    std::atomic<bool> ready{false};
    // Counts Observation objects alive: raised by observeReadiness and lowered by their
    // destructor, so 0 after a wait means the wait released its observation.
    std::atomic<int> liveObservations{0};

    bool isReadyForMoreMediaData() const override { return ready; }

    std::unique_ptr<MatroskaAccess::ReadinessObservation>
    observeReadiness(std::function<void(bool)> changed) override {
        // The handler is stored under lock_ and waiters in waitUntilObserved are woken, so the
        // other thread flips readiness only after the wait can hear it.
        std::lock_guard guard(lock_);
        handler_ = std::move(changed);
        ++liveObservations;
        observed_.notify_all();
        return std::make_unique<Observation>(*this);
    }

    // Blocks until a wait observes this input.
    bool waitUntilObserved() {
        std::unique_lock guard(lock_);
        // Gives up with false after five seconds, so a wait that never observes fails the ASSERT
        // instead of hanging the test.
        return observed_.wait_for(guard, 5s, [this] { return handler_ != nullptr; });
    }

    void becomeReady() {
        // Readiness is set before the handler runs, so a wait that rechecks
        // isReadyForMoreMediaData after being woken sees true; the handler runs under lock_, so it
        // cannot run while an Observation is clearing it.
        ready = true;
        std::lock_guard guard(lock_);
        if (handler_)
            handler_(true);
    }

  private:
    struct Observation : MatroskaAccess::ReadinessObservation {
        explicit Observation(FakeInput& input) : input(input) {}
        // Clears the handler under the same lock, so no report reaches a wait that has already
        // ended.
        ~Observation() override {
            std::lock_guard guard(input.lock_);
            input.handler_ = nullptr;
            --input.liveObservations;
        }
        FakeInput& input;
    };
    std::mutex lock_;
    std::condition_variable observed_;
    std::function<void(bool)> handler_;
};

class FakeWriter : public MatroskaAccess::WriterState {
  public:
    std::atomic<bool> failed{false};
    std::optional<std::string> error;
    bool hasFailed() const override { return failed; }
    std::optional<std::string> errorDescription() const override { return error; }
};

// Returns the Failure's message, or a marker that no failure happened, so EXPECT_EQ can show a
// readable mismatch.
std::string messageOf(const std::function<void()>& wait) {
    try {
        wait();
    } catch (const Failure& failure) {
        return failure.message;
    }
    return "<no failure>";
}

TEST(ReadyWaitTest, ReturnsWhenTheInputBecomesReady) {
    FakeInput input;
    FakeWriter writer;
    input.ready = true;
    // The input is ready before the call, so the wait must return without registering an
    // observation.
    MatroskaAccess::waitUntilReady(input, writer); // already ready: no observation at all
    EXPECT_EQ(input.liveObservations, 0);

    input.ready = false;
    std::thread other([&] {
        // Waiting until the handler is registered makes the readiness change arrive through the
        // handler and not through the first readiness check.
        ASSERT_TRUE(input.waitUntilObserved());
        input.becomeReady();
    });
    MatroskaAccess::waitUntilReady(input, writer);
    other.join();
    EXPECT_EQ(input.liveObservations, 0) << "the observation ends with the wait";
}

TEST(ReadyWaitTest, AWriterThatFailsEndsTheWaitWithItsError) {
    FakeInput input;
    FakeWriter writer;
    writer.error = "The disk is full.";
    std::thread other([&] {
        ASSERT_TRUE(input.waitUntilObserved());
        // Only the writer's flag changes and no readiness report is sent, so the wait has to
        // notice the failure by itself.
        writer.failed = true;
    });
    const auto message = messageOf([&] { MatroskaAccess::waitUntilReady(input, writer); });
    other.join();
    // The writer's own error text is wrapped by conversionMessage into the user sentence.
    EXPECT_EQ(message, conversionMessage("The disk is full."));
    EXPECT_EQ(input.liveObservations, 0);

    FakeWriter silent;
    silent.failed = true;
    // A failed writer with no error text gets the fixed sentence "The encoder failed.".
    EXPECT_EQ(messageOf([&] { MatroskaAccess::waitUntilReady(input, silent); }),
              conversionMessage("The encoder failed."));
}

TEST(ReadyWaitTest, GivesUpAfterSixtySecondsWithoutReadiness) {
    FakeInput input;
    FakeWriter writer;
    auto now = std::chrono::steady_clock::time_point{};
    int pauses = 0;
    MatroskaAccess::ReadyWaitTiming timing;
    timing.now = [&] { return now; };
    // The pause takes no real time; it just moves the fake clock forward by the slice it is given.
    timing.pause = [&](MatroskaAccess::ReadySignal&, std::chrono::milliseconds slice) {
        ++pauses;
        now += slice;
    };
    EXPECT_EQ(messageOf([&] { MatroskaAccess::waitUntilReady(input, writer, timing); }),
              conversionMessage("The encoder stopped accepting frames."));
    // Sixty seconds in 50 ms slices is 60 / 0.05 = 1200 pauses before the wait gives up.
    EXPECT_EQ(pauses, 1200); // 60 s in slices of 0.05 s
    EXPECT_EQ(input.liveObservations, 0);

    // The writer has not failed but now has error text, and on timeout that text replaces the
    // default sentence.
    writer.error = "Encoder stalled.";
    // The clock is reset so the second wait again has the full sixty seconds.
    now = {};
    EXPECT_EQ(messageOf([&] { MatroskaAccess::waitUntilReady(input, writer, timing); }),
              conversionMessage("Encoder stalled."));
}

} // namespace
} // namespace quillmark
