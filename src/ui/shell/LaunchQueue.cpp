/*
 * Holds launches until the library has loaded. The queue starts open if the library is already
 * loaded; otherwise a one-shot libraryLoaded connection calls release(), which opens it and drains
 * the waiting launches.
 */
#include "ui/shell/LaunchQueue.h"

#include "app/AppState.h"

namespace quillmark {

LaunchQueue::LaunchQueue(AppState& model, Delivery deliver, QObject* parent)
    : QObject(parent), deliver_(std::move(deliver)), open_(model.libraryFile().libraryLoaded) {
    if (!open_)
        connect(&model, &AppState::libraryLoaded, this, &LaunchQueue::release, Qt::SingleShotConnection);
}

void LaunchQueue::add(std::vector<std::filesystem::path> files) {
    if (files.empty())
        return;
    // Goes straight through only when the queue is open and nothing waits, so a new launch never
    // overtakes earlier queued ones.
    if (open_ && waiting_.empty())
        deliver_(files);
    else
        waiting_.push_back(std::move(files));
}

void LaunchQueue::release() {
    open_ = true;
    // A delivery may bring further launches in; they queue behind these.
    while (!waiting_.empty()) {
        // Taken out of the queue before delivery, so a launch added during the delivery waits
        // behind the rest.
        const std::vector<std::filesystem::path> files = std::move(waiting_.front());
        waiting_.pop_front();
        deliver_(files);
    }
}

} // namespace quillmark
