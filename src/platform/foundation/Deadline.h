#pragma once

// Races between work and a time limit. The limit runs on an injectable
// Clock; whichever of result, failure or time-out comes first wins, exactly
// once, and whatever comes later is dropped.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/foundation/AbandonedWorkers.h"
#include "platform/foundation/Cancelled.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ResumeOnce.h"

namespace quillmark {

// A result that arrives once, from a worker or a callback on any thread.
// Copies share the same slot, so a callback can keep one alive after the
// waiter gave up.
template <class T> class PendingResult {
  public:
    PendingResult() : state_(std::make_shared<State>()) {}

    // Hands over the result. False when the slot was already settled (by an
    // earlier result, a failure, a time-out or an abandoned wait).
    bool deliver(T value) const {
        if (!state_->once.claim())
            return false;
        std::lock_guard lock(state_->mutex);
        state_->value.emplace(std::move(value));
        state_->settled = true;
        state_->changed.notify_all();
        return true;
    }

    // Hands over a failure, rethrown to the waiter. Same rule as deliver.
    bool fail(std::exception_ptr error) const {
        if (!state_->once.claim())
            return false;
        std::lock_guard lock(state_->mutex);
        state_->error = std::move(error);
        state_->settled = true;
        state_->changed.notify_all();
        return true;
    }

    // Waits until the result comes, `limit` has passed on `clock`, or `stop`
    // is requested. Returns the result; std::nullopt when the limit passed
    // first; rethrows a delivered failure; throws Cancelled on a stop.
    std::optional<T> waitFor(const Clock& clock, Clock::Duration limit, std::stop_token stop) const {
        const Clock::TimePoint deadline = clock.now() + limit;
        std::jthread timer([state = state_, &clock, deadline](std::stop_token timerStop) {
            if (clock.sleepUntil(deadline, timerStop) && state->once.claim()) {
                std::lock_guard lock(state->mutex);
                state->timedOut = true;
                state->settled = true;
                state->changed.notify_all();
            }
        });

        std::unique_lock lock(state_->mutex);
        const bool settled = state_->changed.wait(lock, stop, [this] { return state_->settled; });
        lock.unlock();
        timer.request_stop();
        if (!settled) {
            state_->once.claim(); // a result arriving now is dropped
            throw Cancelled();
        }
        if (state_->timedOut)
            return std::nullopt;
        if (state_->error)
            std::rethrow_exception(state_->error);
        return std::move(state_->value);
    }

    // Waits, with no time limit, until the result comes or `stop` is
    // requested. Returns the result; rethrows a delivered failure; throws
    // Cancelled on a stop (a result arriving after it is dropped).
    T wait(std::stop_token stop) const {
        std::unique_lock lock(state_->mutex);
        const bool settled = state_->changed.wait(lock, stop, [this] { return state_->settled; });
        lock.unlock();
        if (!settled) {
            state_->once.claim();
            throw Cancelled();
        }
        if (state_->error)
            std::rethrow_exception(state_->error);
        return std::move(*state_->value);
    }

  private:
    struct State {
        ResumeOnce once;
        std::mutex mutex;
        std::condition_variable_any changed;
        bool settled = false;
        bool timedOut = false;
        std::optional<T> value;
        std::exception_ptr error;
    };
    std::shared_ptr<State> state_;
};

// Runs `work(stopToken)` on its own thread and waits for its result until
// `limit` has passed on `clock`. Returns the result, std::nullopt on a
// time-out, rethrows the work's exception, throws Cancelled when `stop` is
// requested. When the race is decided the work's stop token is requested. A
// work that delivered is joined here; one that keeps running (a hung file
// system call) goes to AbandonedWorkers, which joins it once it ends and at
// the latest at exit, and its result is dropped. So it must own everything it
// touches (capture by value).
template <class Work>
std::optional<std::invoke_result_t<Work&, std::stop_token>>
raceWithDeadline(const Clock& clock, Clock::Duration limit, std::stop_token stop, Work work) {
    using Result = std::invoke_result_t<Work&, std::stop_token>;
    PendingResult<Result> result;
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::jthread worker([result, ended, work = std::move(work)](std::stop_token workStop) mutable {
        try {
            result.deliver(work(workStop));
        } catch (...) {
            result.fail(std::current_exception());
        }
        ended->store(true);
    });
    auto letGo = [&] { AbandonedWorkers::shared().adopt(std::move(worker), std::move(ended)); };
    std::optional<Result> outcome;
    try {
        outcome = result.waitFor(clock, limit, stop);
    } catch (const Cancelled&) {
        letGo();
        throw;
    } catch (...) {
        worker.join(); // the work's own failure: it is at its end
        throw;
    }
    if (!outcome) {
        letGo();
        return std::nullopt;
    }
    worker.join();
    return outcome;
}

} // namespace quillmark
