/*
 * Holds abandoned workers in one function-local static set, destroyed at exit; each is asked to
 * stop before being stored.
 */
#include "platform/foundation/AbandonedWorkers.h"

namespace quillmark {

AbandonedWorkers& AbandonedWorkers::shared() {
    static AbandonedWorkers workers;
    return workers;
}

void AbandonedWorkers::adopt(std::jthread worker, std::shared_ptr<const std::atomic<bool>> ended) {
    worker.request_stop();
    workers_.keep(std::move(worker), std::move(ended));
}

} // namespace quillmark
