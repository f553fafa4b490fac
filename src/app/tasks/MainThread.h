#pragma once

// Hops between worker threads and the main thread. The main thread owns every
// piece of application state; workers hand results to it through its event
// loop and never touch that state themselves.

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include "platform/foundation/Cancelled.h"

namespace quillmark {

// True on the thread that `context` lives on.
inline bool isOnThreadOf(const QObject* context) {
    return QThread::currentThread() == context->thread();
}

// Runs `function` later on the thread of `context` (for application state:
// the main thread) and returns at once. When `context` is destroyed before
// the call runs, the call is dropped.
template <class Function> void postToMain(QObject* context, Function&& function) {
    // Queued even when already on the main thread: the caller's own frame
    // must finish before the posted work sees the state.
    QMetaObject::invokeMethod(context, std::forward<Function>(function), Qt::QueuedConnection);
}

// Runs `function` on the thread of `context` and waits for its result; an
// exception it throws reaches the caller. Only for the rare worker that must
// wait for the main thread. Called on that thread itself, it runs at once.
// When `stop` is requested before the result is there, the wait ends with
// Cancelled (and the call is skipped if it has not started yet), so a main
// thread that stops and joins this worker never deadlocks with it.
template <class Function>
std::invoke_result_t<Function&> callOnMainBlocking(QObject* context, std::stop_token stop,
                                                   Function function) {
    using Result = std::invoke_result_t<Function&>;
    if (isOnThreadOf(context))
        return function();

    struct Exchange {
        std::mutex mutex;
        std::condition_variable_any changed;
        bool finished = false;
        bool abandoned = false;
        std::exception_ptr error;
        std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
    };
    auto exchange = std::make_shared<Exchange>();

    postToMain(context, [exchange, function = std::move(function)]() mutable {
        {
            std::lock_guard lock(exchange->mutex);
            if (exchange->abandoned)
                return;
        }
        std::exception_ptr error;
        decltype(exchange->value) value{};
        try {
            if constexpr (std::is_void_v<Result>)
                function();
            else
                value.emplace(function());
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(exchange->mutex);
        exchange->error = error;
        exchange->value = std::move(value);
        exchange->finished = true;
        exchange->changed.notify_all();
    });

    std::unique_lock lock(exchange->mutex);
    if (!exchange->changed.wait(lock, stop, [&] { return exchange->finished; })) {
        exchange->abandoned = true;
        throw Cancelled();
    }
    if (exchange->error)
        std::rethrow_exception(exchange->error);
    if constexpr (!std::is_void_v<Result>)
        return std::move(*exchange->value);
}

} // namespace quillmark
