// The stem-split watch: a one-second clock that shows how long the split runs
// and how far it got, moves the progress between 0.58 and 0.69, and says so
// when the split looks stuck. Everything runs on the main thread; the clock's
// worker only sleeps on the store's Clock and posts each tick here.

#include "app/ProjectStore.h"
#include "app/pack/PackJobController.h"

#include <algorithm>
#include <chrono>

#include "app/tasks/MainThread.h"

namespace quillmark {

namespace {

// Split progress fills the band from 0.58 up to 0.58 + 0.11 = 0.69.
constexpr double splitProgressStart = 0.58;
constexpr double splitProgressSpan = 0.11;

double secondsBetween(Clock::TimePoint from, Clock::TimePoint to) {
    return std::chrono::duration<double>(to - from).count();
}

} // namespace

// Bumping the generation makes every queued tick or signal of the old watch fail its generation
// check and return.
void PackJobController::resetStemWatch() {
    updatePackJob([](PackJobState& state) { ++state.stemGeneration; });
    clearSkippableStep(PackStepSkip::stemSplit);
    tasks_.stemClock.cancel();
    stemWatch_.reset();
}

// A call carrying an older generation is ignored. The start time also serves as the first advance,
// so sinceAdvance begins at 0.
void PackJobController::startStemClock(const Uuid& projectID, std::uint64_t generation) {
    if (generation != state_.stemGeneration)
        return;
    const auto started = store_.clock().now();
    stemWatch_ = StemWatch{projectID, started, started, {}};
    setSkippableStep(PackStepSkip::stemSplit);
    tasks_.stemClock.start(
        [clock = &store_.clock(), this, generation](const TaskTicket& ticket) {
            // The worker posts one tick per second until sleepFor returns false, which happens
            // once the stop token fires.
            while (clock->sleepFor(std::chrono::seconds(1), ticket.stopToken()))
                ticket.post([this, generation] { refreshStemWatch(generation); });
        },
        [] {});
    store_.setProgress(splitProgressStart, projectID);
    // The first refresh runs at once, so the status line shows before the first tick arrives.
    refreshStemWatch(generation);
}

void PackJobController::refreshStemWatch(std::uint64_t generation) {
    if (generation != state_.stemGeneration || !stemWatch_)
        return;
    const auto current = store_.clock().now();
    StemSplitStatus::Snapshot& snapshot = stemWatch_->snapshot;
    snapshot.elapsed = secondsBetween(stemWatch_->started, current);
    snapshot.sinceAdvance = secondsBetween(stemWatch_->advanced, current);
    store_.setStatus(StemSplitStatus::message(snapshot));
    if (snapshot.fraction) {
        const double fraction = *snapshot.fraction;
        // For example, a fraction of 0.5 gives 0.58 + 0.11 × 0.5 = 0.635, and anything above 1 is
        // capped at 0.69. A negative or NaN fraction fails the >= 0 test and stays at 0.58.
        const double progress = fraction >= 0
                                    ? splitProgressStart + splitProgressSpan * std::min(fraction, 1.0)
                                    : splitProgressStart;
        store_.setProgress(progress, stemWatch_->projectID);
    }
}

void PackJobController::noteStemSplitSignal(const StemSplitSignal& signal, const Uuid& projectID,
                                            std::uint64_t generation) {
    if (generation != state_.stemGeneration || !stemWatch_ || stemWatch_->projectID != projectID)
        return;
    // The advance time moves only when the progress key changes, so repeated identical signals let
    // sinceAdvance grow for the stuck message.
    const std::string before = stemWatch_->snapshot.progressKey();
    stemWatch_->snapshot.apply(signal);
    if (stemWatch_->snapshot.progressKey() != before)
        stemWatch_->advanced = store_.clock().now();
    refreshStemWatch(generation);
}

// Ends the watch like resetStemWatch, but leaves the generation as it is.
void PackJobController::stopStemWatch(std::uint64_t generation) {
    if (generation != state_.stemGeneration)
        return;
    clearSkippableStep(PackStepSkip::stemSplit);
    tasks_.stemClock.cancel();
    stemWatch_.reset();
}

} // namespace quillmark
