#include "platform/foundation/AbandonedWorkers.h"

#include <algorithm>
#include <iterator>

namespace quillmark {

AbandonedWorkers& AbandonedWorkers::shared() {
    static AbandonedWorkers workers;
    return workers;
}

AbandonedWorkers::~AbandonedWorkers() {
    std::vector<Kept> kept;
    {
        std::lock_guard lock(mutex_);
        kept.swap(kept_);
    }
    for (Kept& each : kept)
        each.worker.request_stop();
    kept.clear(); // each jthread joins as it goes
}

void AbandonedWorkers::adopt(std::jthread worker, std::shared_ptr<const std::atomic<bool>> ended) {
    worker.request_stop();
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

std::size_t AbandonedWorkers::count() const {
    std::lock_guard lock(mutex_);
    return kept_.size();
}

} // namespace quillmark
