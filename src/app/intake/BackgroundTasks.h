#pragma once

// Background tasks that nobody cancels or replaces (one per attached master or
// song). They run side by side; each hands its results to the main thread
// itself. The owner keeps them only so that none outlives it: on destruction
// every task is asked to stop and joined.

#include <cstddef>
#include <functional>
#include <stop_token>

#include "platform/foundation/WorkerSet.h"

namespace quillmark {

class BackgroundTasks {
  public:
    BackgroundTasks() = default;
    ~BackgroundTasks();
    BackgroundTasks(const BackgroundTasks&) = delete;
    BackgroundTasks& operator=(const BackgroundTasks&) = delete;

    // Runs `work` on a new worker thread. Its stop token is requested only
    // when the owner goes away.
    void start(std::function<void(std::stop_token)> work);

    // Asks every task to stop and waits until all have ended. For an owner
    // whose other members must outlive the tasks: call it first thing in the
    // owner's destructor.
    void stopAll();

    // Number of tasks still running.
    std::size_t runningCount() const;

  private:
    WorkerSet workers_;
};

} // namespace quillmark
