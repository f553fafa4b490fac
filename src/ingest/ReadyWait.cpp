/*
 * Blocks a writer thread until a writer input accepts more data, combining polling of the input
 * with a readiness observation that wakes a ReadySignal. Between checks of the signal, the
 * writer's failure and a 60-second deadline, the waiting thread pauses one 50 ms slice through the
 * replaceable timing.
 */
#include "ingest/ReadyWait.h"

#include "ingest/ConversionMessage.h"
#include "ingest/MatroskaFailure.h"

namespace quillmark::MatroskaAccess {

void ReadySignal::raise() {
    {
        std::lock_guard guard(lock_);
        signaled_ = true;
    }
    // Notified after the lock is released, so a woken waiter can take the lock at once.
    raised_.notify_all();
}

bool ReadySignal::isRaised() {
    std::lock_guard guard(lock_);
    return signaled_;
}

bool ReadySignal::waitFor(std::chrono::milliseconds slice) {
    std::unique_lock guard(lock_);
    return raised_.wait_for(guard, slice, [this] { return signaled_; });
}

namespace {

Failure writerFailure(const WriterState& writer, std::string_view fallback) {
    const auto description = writer.errorDescription();
    return Failure(conversionMessage(description ? std::string_view(*description) : fallback));
}

} // namespace

void waitUntilReady(WriterInput& input, const WriterState& writer, const ReadyWaitTiming& timing) {
    if (input.isReadyForMoreMediaData())
        return;

    auto signal = std::make_shared<ReadySignal>();
    // The observation may outlive this wait on another thread for a moment, so it
    // holds the signal weakly and does nothing once the signal is gone.
    std::unique_ptr<ReadinessObservation> observation =
        input.observeReadiness([weak = std::weak_ptr<ReadySignal>(signal)](bool ready) {
            if (!ready)
                return;
            if (auto strong = weak.lock())
                strong->raise();
        });

    const auto deadline = timing.now() + readyWaitLimit;
    // Checked again once the observation is in place: the handler reports only changes, so
    // readiness gained before it started would otherwise go unseen until the deadline.
    if (input.isReadyForMoreMediaData())
        return;
    for (;;) {
        if (signal->isRaised())
            return;
        if (writer.hasFailed()) {
            observation.reset();
            throw writerFailure(writer, "The encoder failed.");
        }
        if (timing.now() >= deadline) {
            observation.reset();
            throw writerFailure(writer, "The encoder stopped accepting frames.");
        }
        timing.pause(*signal, readyWaitSlice);
        if (input.isReadyForMoreMediaData())
            return;
    }
}

} // namespace quillmark::MatroskaAccess
