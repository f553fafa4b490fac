#include "analysis/audio/ChunkRecognition.h"

#include <algorithm>
#include <utility>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark::ChunkRecognition {

namespace {

constexpr double shortestWord = 0.08; // seconds

// Marks the state settled when nobody did yet; true for the one caller that did.
bool claimSettle(RecognitionContinuationState& state) {
    std::lock_guard lock(state.lock);
    if (state.settled)
        return false;
    state.settled = true;
    return true;
}

// Ends the recognition's bookkeeping: nothing can resume the wait any more,
// and the pending settle timers wake (a stopped sleep counts as elapsed, and
// they then find the state settled) and are joined.
void finish(RecognitionContinuationState& state) {
    std::vector<std::jthread> timers;
    {
        std::lock_guard lock(state.lock);
        state.settled = true;
        timers.swap(state.settleTimers);
    }
    for (std::jthread& timer : timers)
        timer.request_stop();
    timers.clear(); // joins
}

} // namespace

std::vector<TranscriptSegment> wordSegments(const speech::SpeechRecognitionResult& result) {
    std::vector<TranscriptSegment> words;
    words.reserve(result.bestTranscription.size());
    for (const speech::TranscriptionSegment& segment : result.bestTranscription) {
        TranscriptSegment word;
        word.id = Uuid::random();
        word.start = segment.timestamp;
        word.duration = std::max(segment.duration, shortestWord);
        word.text = segment.substring;
        word.confidence = static_cast<double>(segment.confidence);
        words.push_back(std::move(word));
    }
    return words;
}

void handleRecognitionResult(const std::optional<speech::SpeechRecognitionResult>& result,
                             std::exception_ptr error,
                             const std::shared_ptr<RecognitionContinuationState>& state,
                             const RecognitionContinuation& continuation, const Clock& clock) {
    if (result) {
        std::vector<TranscriptSegment> words = wordSegments(*result);
        {
            std::lock_guard lock(state->lock);
            state->latest = words;
            state->generation += 1;
        }
        if (!result->isFinal) {
            scheduleSettle(state, continuation, clock);
            return;
        }
        if (claimSettle(*state))
            continuation.deliver(std::move(words));
        return;
    }
    if (!error)
        return;
    std::vector<TranscriptSegment> heard;
    {
        std::lock_guard lock(state->lock);
        if (state->settled)
            return;
        state->settled = true;
        heard = state->latest;
    }
    if (!heard.empty())
        continuation.deliver(std::move(heard));
    else
        continuation.fail(std::move(error));
}

void scheduleSettle(const std::shared_ptr<RecognitionContinuationState>& state,
                    const RecognitionContinuation& continuation, const Clock& clock) {
    std::lock_guard lock(state->lock);
    // A timer started after the wait was resumed could never fire.
    if (state->settled)
        return;
    const std::uint64_t seen = state->generation;
    const Clock::TimePoint deadline = clock.now() + settleDelay;
    state->settleTimers.emplace_back([state, continuation, &clock, seen, deadline](std::stop_token stop) {
        clock.sleepUntil(deadline, stop); // a stopped sleep counts as elapsed
        std::vector<TranscriptSegment> words;
        {
            std::lock_guard timerLock(state->lock);
            if (state->generation != seen || state->settled || state->latest.empty())
                return;
            state->settled = true;
            words = state->latest;
        }
        continuation.deliver(std::move(words));
    });
}

std::vector<TranscriptSegment> performRecognition(const speech::SpeechRecognitionRequest& request,
                                                  speech::SpeechRecognizer& recognizer, std::stop_token stop,
                                                  const Clock& clock) {
    auto state = std::make_shared<RecognitionContinuationState>();
    RecognitionContinuation continuation;

    // The recognition's own work: stopped by the time limit or by the caller.
    std::stop_source work;
    std::stop_callback forwardStop(stop, [&work] { work.request_stop(); });

    std::shared_ptr<speech::SpeechRecognitionTask> task = recognizer.recognitionTask(
        request, [state, continuation, &clock](const std::optional<speech::SpeechRecognitionResult>& result,
                                               std::exception_ptr error) {
            handleRecognitionResult(result, std::move(error), state, continuation, clock);
        });

    // The watchdog: once the work is stopped while the wait is pending, the
    // recognition task is cancelled and the wait fails with Cancelled. A
    // recognition that settled first is left to run to its own end.
    std::stop_callback watchdog(work.get_token(), [&] {
        if (task)
            task->cancel();
        if (claimSettle(*state))
            continuation.fail(std::make_exception_ptr(Cancelled()));
    });

    std::optional<std::vector<TranscriptSegment>> words;
    try {
        words = continuation.waitFor(clock, timeLimit, work.get_token());
    } catch (...) {
        work.request_stop();
        finish(*state);
        throw;
    }
    if (!words) {
        work.request_stop();
        finish(*state);
        throw AudioActionError(AudioActionError::Kind::timeout);
    }
    finish(*state);
    return std::move(*words);
}

} // namespace quillmark::ChunkRecognition
