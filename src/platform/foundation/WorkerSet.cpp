#include "platform/foundation/WorkerSet.h"

#include <algorithm>
#include <iterator>

namespace quillmark {

void WorkerSet::keep(std::jthread worker, std::shared_ptr<const std::atomic<bool>> ended) {
    std::vector<Kept> finished;
    {
        std::lock_guard lock(mutex_);
        const auto firstEnded = std::stable_partition(kept_.begin(), kept_.end(),
                                                      [](const Kept& each) { return !each.ended->load(); });
        finished.assign(std::make_move_iterator(firstEnded), std::make_move_iterator(kept_.end()));
        kept_.erase(firstEnded, kept_.end());
        kept_.push_back({std::move(worker), std::move(ended)});
    }
    finished.clear(); // joined outside the lock; each has reached its last step
}

void WorkerSet::stopAndJoinAll() {
    std::vector<Kept> kept;
    {
        std::lock_guard lock(mutex_);
        kept.swap(kept_);
    }
    // Every stop is requested before the first join, so the works end side by side.
    for (Kept& each : kept)
        each.worker.request_stop();
    kept.clear(); // each jthread joins as it goes
}

std::size_t WorkerSet::count() const {
    std::lock_guard lock(mutex_);
    return kept_.size();
}

std::size_t WorkerSet::runningCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(kept_.begin(), kept_.end(), [](const Kept& each) { return !each.ended->load(); }));
}

} // namespace quillmark
