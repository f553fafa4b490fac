#pragma once

// One chunk file through the speech recognizer, turned into one awaited list
// of words. Whichever comes first decides: the final result, a partial result
// that stays the newest for 1.8 s, a recognizer error, the 90-second limit or
// a stop. The wait is resumed exactly once; every later party does nothing.

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Deadline.h"
#include "model/Transcript.h"
#include "platform/speech/SpeechRecognizer.h"

namespace quillmark {

// Shared by the result handler, the settle timers and the watchdog of one
// recognition. Every field is read and written only while holding `lock`;
// whoever changes `settled` from false to true resumes the wait (after
// releasing the lock).
struct RecognitionContinuationState {
    std::mutex lock;
    bool settled = false;
    std::vector<TranscriptSegment> latest; // the words of the newest result
    std::uint64_t generation = 0;          // raised for every result received
    // Timers started while the wait was pending; stopped and joined when the
    // chunk is done, so none outlives the clock it sleeps on.
    std::vector<std::jthread> settleTimers;
};

using RecognitionContinuation = PendingResult<std::vector<TranscriptSegment>>;

namespace ChunkRecognition {

inline constexpr std::chrono::milliseconds settleDelay{1800};
inline constexpr std::chrono::seconds timeLimit{90};

// The word segments of a result's best transcription, in order: a new id,
// the recognizer's start, a duration of at least 0.08 s, the text as heard.
std::vector<TranscriptSegment> wordSegments(const speech::SpeechRecognitionResult& result);

// The recognition task's result handler; any thread, one call at a time.
void handleRecognitionResult(const std::optional<speech::SpeechRecognitionResult>& result,
                             std::exception_ptr error,
                             const std::shared_ptr<RecognitionContinuationState>& state,
                             const RecognitionContinuation& continuation, const Clock& clock);

// Starts a timer that resumes the wait with `latest` after `settleDelay`,
// unless another result came in meanwhile, the wait was resumed already or
// no words were heard.
void scheduleSettle(const std::shared_ptr<RecognitionContinuationState>& state,
                    const RecognitionContinuation& continuation, const Clock& clock);

// Starts the recognition and waits for its one resumption, `timeLimit` at
// most. When the limit passes or `stop` is requested while the wait is
// pending, the recognition task is cancelled and the wait fails with
// Cancelled; the limit then ends in AudioActionError timeout.
std::vector<TranscriptSegment> performRecognition(const speech::SpeechRecognitionRequest& request,
                                                  speech::SpeechRecognizer& recognizer, std::stop_token stop,
                                                  const Clock& clock);

} // namespace ChunkRecognition

} // namespace quillmark
