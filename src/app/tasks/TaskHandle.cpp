/*
 * Cancelling moves the held worker to a retired list instead of joining it, so the main thread
 * does not wait; finished retired workers are joined on later cancels, and all of them at
 * stopAndJoin.
 */
#include "app/tasks/TaskHandle.h"

#include <algorithm>

namespace quillmark {

TaskHandle::TaskHandle(QObject* context) : context_(context), slot_(std::make_shared<task_detail::Slot>()) {}

TaskHandle::~TaskHandle() {
    stopAndJoin();
}

void TaskHandle::stopAndJoin() {
    cancel();
    for (Worker& worker : retired_)
        worker.thread.request_stop();
    retired_.clear(); // each jthread joins as it goes
}

void TaskHandle::cancel() {
    // Zeroing the slot first makes any result the old task already queued fail its id check when
    // it runs.
    slot_->currentTask = 0;
    if (current_.thread.joinable()) {
        current_.thread.request_stop();
        retired_.push_back(std::move(current_));
        current_ = Worker{};
    }
    reapEnded();
}

void TaskHandle::reapEnded() {
    std::erase_if(retired_, [](const Worker& worker) { return worker.ended->load(); });
}

} // namespace quillmark
