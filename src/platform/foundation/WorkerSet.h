#pragma once

// Worker threads kept by an owner so that none outlives it: each comes with a
// flag it sets at its last step, the ones that have ended are joined as new
// ones arrive, and the owner stops and joins the rest when it goes.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quillmark {

class WorkerSet {
  public:
    WorkerSet() = default;
    ~WorkerSet() { stopAndJoinAll(); }
    WorkerSet(const WorkerSet&) = delete;
    WorkerSet& operator=(const WorkerSet&) = delete;

    // Keeps `worker` until `ended` is set; joins (outside the lock) the
    // workers kept before that have ended since.
    void keep(std::jthread worker, std::shared_ptr<const std::atomic<bool>> ended);

    // Requests every kept worker to stop first, then joins them all.
    void stopAndJoinAll();

    // Workers kept and not yet joined; of those, the ones still running.
    std::size_t count() const;
    std::size_t runningCount() const;

  private:
    struct Kept {
        std::jthread worker;
        std::shared_ptr<const std::atomic<bool>> ended;
    };

    mutable std::mutex mutex_;
    std::vector<Kept> kept_;
};

} // namespace quillmark
