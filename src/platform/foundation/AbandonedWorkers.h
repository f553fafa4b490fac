#pragma once

// Workers whose result nobody waits for any more (a race against a time limit
// was lost, or the caller stopped waiting). Their stop was requested, but a
// work stuck in a blocking call may run on for a while; it is kept here and
// joined once it has ended, and at the latest when the process winds down, so
// no worker outlives the objects of the process.

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

#include "platform/foundation/WorkerSet.h"

namespace quillmark {

class AbandonedWorkers {
  public:
    AbandonedWorkers() = default;
    // Requests every kept worker to stop, then joins them all.
    ~AbandonedWorkers() = default;
    AbandonedWorkers(const AbandonedWorkers&) = delete;
    AbandonedWorkers& operator=(const AbandonedWorkers&) = delete;

    // The keeper of the process, destroyed at exit.
    static AbandonedWorkers& shared();

    // Requests `worker` to stop and keeps it until `ended` is set; joins the
    // workers kept before that have ended since.
    void adopt(std::jthread worker, std::shared_ptr<const std::atomic<bool>> ended);

    // Workers kept and not yet joined.
    std::size_t count() const { return workers_.count(); }

  private:
    WorkerSet workers_;
};

} // namespace quillmark
