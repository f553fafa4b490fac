#pragma once

// A slot for one kind of background task (the pack job, a preview
// preparation, a save). It holds at most one task: starting a new one
// cancels the one before, and a task that was cancelled or replaced changes
// no state when it ends, because everything it sends to the main thread is
// dropped there.

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>

#include "app/tasks/MainThread.h"

namespace quillmark {

namespace task_detail {
// Shared between a handle and its tasks. `currentTask` is read and written on
// the main thread only.
struct Slot {
    std::uint64_t currentTask = 0;
};
} // namespace task_detail

// What a running task knows of its handle.
class TaskTicket {
  public:
    std::stop_token stopToken() const { return stop_; }
    bool stopRequested() const { return stop_.stop_requested(); }

    // Runs `function` on the main thread, unless by then this task was
    // cancelled or replaced or its context is gone. For progress and partial
    // results.
    template <class Function> void post(Function function) const {
        deliver([slot = slot_, id = id_, stop = stop_, function = std::move(function)]() mutable {
            if (slot->currentTask == id && !stop.stop_requested())
                function();
        });
    }

  private:
    friend class TaskHandle;
    TaskTicket(QPointer<QObject> context, std::shared_ptr<task_detail::Slot> slot, std::uint64_t id,
               std::stop_token stop)
        : context_(std::move(context)), slot_(std::move(slot)), id_(id), stop_(std::move(stop)) {}

    // Like post, and also empties the handle before `function` runs, so the
    // function may start the next task of the same handle.
    template <class Function> void finish(Function function) const {
        deliver([slot = slot_, id = id_, stop = stop_, function = std::move(function)]() mutable {
            if (slot->currentTask != id || stop.stop_requested())
                return;
            slot->currentTask = 0;
            function();
        });
    }

    // A post to a context that is gone is dropped here. One that is still
    // there is queued to it, and Qt drops the queued call when the context
    // goes before it runs. The handle, a member of its context, joins this
    // worker before the context's own destruction begins, so the context
    // cannot go between the look and the post.
    template <class Function> void deliver(Function function) const {
        if (QObject* receiver = context_.data())
            postToMain(receiver, std::move(function));
    }

    QPointer<QObject> context_;
    std::shared_ptr<task_detail::Slot> slot_;
    std::uint64_t id_;
    std::stop_token stop_;
};

// Holds at most one background task. Lives on the main thread and is used
// only there; `context` is the main-thread object that receives the results.
// Make the handle a member of its context: the destructor requests every task
// it started to stop and joins them, so no worker posts to a context that is
// gone.
class TaskHandle {
  public:
    explicit TaskHandle(QObject* context);
    ~TaskHandle();
    TaskHandle(const TaskHandle&) = delete;
    TaskHandle& operator=(const TaskHandle&) = delete;

    // Cancels the task held before, then runs `work(ticket)` on a new worker
    // thread. When it returns, `done(result)` (or `done()` for a void work)
    // runs on the main thread; when it throws, `failed(exception)` does. Both
    // only while this task is still the one held and was not cancelled.
    template <class Work, class Done, class Failed> void start(Work work, Done done, Failed failed) {
        using Result = std::invoke_result_t<Work&, const TaskTicket&>;
        launch([work = std::move(work), done = std::move(done),
                failed = std::move(failed)](const TaskTicket& ticket) mutable {
            try {
                if constexpr (std::is_void_v<Result>) {
                    work(ticket);
                    ticket.finish(std::move(done));
                } else {
                    auto result = std::make_shared<Result>(work(ticket));
                    ticket.finish([done = std::move(done), result]() mutable { done(std::move(*result)); });
                }
            } catch (...) {
                ticket.finish([failed = std::move(failed), error = std::current_exception()]() mutable {
                    failed(error);
                });
            }
        });
    }

    // As above; a failure of the work is dropped.
    template <class Work, class Done> void start(Work work, Done done) {
        start(std::move(work), std::move(done), [](std::exception_ptr) {});
    }

    // Requests the held task to stop and lets the handle go of it; nothing
    // it sends to the main thread from now on is applied.
    void cancel();

    // Cancels the task and waits for every worker this handle started to end.
    void stopAndJoin();

    // True from start until the held task has ended (its result was taken on
    // the main thread) or was cancelled or replaced.
    bool isActive() const { return slot_->currentTask != 0; }

  private:
    struct Worker {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    template <class Body> void launch(Body body) {
        cancel();
        const std::uint64_t id = ++lastTask_;
        slot_->currentTask = id;
        auto ended = std::make_shared<std::atomic<bool>>(false);
        current_.thread = std::jthread([context = context_, slot = slot_, id, ended,
                                        body = std::move(body)](std::stop_token stop) mutable {
            body(TaskTicket(context, slot, id, std::move(stop)));
            ended->store(true);
        });
        current_.ended = std::move(ended);
    }

    // Joins the retired workers whose bodies have returned.
    void reapEnded();

    QPointer<QObject> context_;
    std::shared_ptr<task_detail::Slot> slot_;
    std::uint64_t lastTask_ = 0;
    Worker current_;
    std::vector<Worker> retired_;
};

} // namespace quillmark
