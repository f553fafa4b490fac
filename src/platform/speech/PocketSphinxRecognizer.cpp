#include "platform/speech/PocketSphinxRecognizer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/AbandonedWorkers.h"
#include "platform/foundation/Cancelled.h"
#include "platform/speech/SpeechAudioReader.h"
#include "platform/speech/SphinxDecoder.h"

namespace quillmark::speech {

namespace {

// Samples fed to the decoder at once (as the pocketsphinx command does), and
// how many blocks make one partial report (about half a second of audio).
constexpr std::size_t blockSamples = 2048;
constexpr int blocksPerReport = 4;

// A decoder that is busy without new words (the finishing passes over a long
// utterance take seconds) repeats its words this often, so a caller waiting
// for a quiet recognizer does not take a working one for a finished one.
constexpr auto repeatInterval = std::chrono::milliseconds(500);

// Owns its recognition thread: dropping the task stops the recognition and
// joins it, so no handler runs after the task is gone. A handler that keeps its own task alive and lets it go
// last on the recognition thread hands the thread to AbandonedWorkers, since a thread cannot join itself.
class Task final : public SpeechRecognitionTask {
  public:
    ~Task() override {
        stop.request_stop();
        if (worker.get_id() == std::this_thread::get_id())
            AbandonedWorkers::shared().adopt(std::move(worker), ended);
    }
    void cancel() override { stop.request_stop(); }

    std::stop_source stop;
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
    std::jthread worker; // last, so it is joined before the rest goes
};

// Calls the handler one call at a time, in order, and never under its lock:
// a call is queued, and the thread that finds no delivery under way delivers
// the queue until it is empty. The last partial result is repeated when the
// decoder has been quiet for a while.
class Reporter {
  public:
    explicit Reporter(RecognitionHandler handler) : handler_(std::move(handler)) {}

    void partial(std::vector<TranscriptionSegment> words) {
        SpeechRecognitionResult result{false, std::move(words)};
        bool delivers = false;
        {
            std::lock_guard lock(mutex_);
            last_ = result;
            lastCall_ = std::chrono::steady_clock::now();
            delivers = enqueue({std::move(result), nullptr});
        }
        if (delivers)
            deliver();
    }

    void final(std::vector<TranscriptionSegment> words) {
        end({SpeechRecognitionResult{true, std::move(words)}, nullptr});
    }

    void failure(std::exception_ptr error) { end({std::nullopt, std::move(error)}); }

    void repeatWhenQuiet() {
        bool delivers = false;
        {
            std::lock_guard lock(mutex_);
            if (finished_ || delivering_ || !last_ ||
                std::chrono::steady_clock::now() - lastCall_ < repeatInterval)
                return;
            lastCall_ = std::chrono::steady_clock::now();
            delivers = enqueue({*last_, nullptr});
        }
        if (delivers)
            deliver();
    }

  private:
    struct Call {
        std::optional<SpeechRecognitionResult> result;
        std::exception_ptr error;
    };

    void end(Call call) {
        bool delivers = false;
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
            delivers = enqueue(std::move(call));
        }
        if (delivers)
            deliver();
    }

    // With the lock held: true when the caller is to deliver the queue.
    bool enqueue(Call call) {
        queue_.push_back(std::move(call));
        if (delivering_)
            return false;
        delivering_ = true;
        return true;
    }

    void deliver() {
        while (true) {
            Call call;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) {
                    delivering_ = false;
                    return;
                }
                call = std::move(queue_.front());
                queue_.pop_front();
            }
            handler_(call.result, call.error);
        }
    }

    std::mutex mutex_;
    RecognitionHandler handler_;
    std::deque<Call> queue_;
    bool delivering_ = false;
    std::optional<SpeechRecognitionResult> last_;
    std::chrono::steady_clock::time_point lastCall_;
    bool finished_ = false;
};

TranscriptionSegment segmentOf(const SphinxWord& word) {
    TranscriptionSegment segment;
    segment.timestamp = static_cast<double>(word.startFrame) / SphinxDecoder::framesPerSecond;
    segment.duration =
        static_cast<double>(word.endFrame + 1 - word.startFrame) / SphinxDecoder::framesPerSecond;
    segment.substring = word.word;
    segment.confidence = static_cast<float>(word.confidence);
    return segment;
}

void append(std::vector<TranscriptionSegment>& to, const std::vector<SphinxWord>& words) {
    for (const SphinxWord& word : words)
        to.push_back(segmentOf(word));
}

void decode(const SpeechRecognitionRequest& request, Reporter& reporter, std::stop_token stop) {
    SphinxDecoderPool::Lease decoder = SphinxDecoderPool::shared().acquire();
    SpeechAudioReader reader(request.url, stop);
    decoder->startStream();
    decoder->startUtterance();

    std::vector<TranscriptionSegment> finished; // words of closed utterances
    std::vector<std::int16_t> block;
    bool utteranceHeard = false;
    int blocksSinceReport = 0;
    while (reader.read(block, blockSamples) > 0) {
        if (stop.stop_requested())
            throw Cancelled();
        decoder->process(block);
        const bool speaking = decoder->inSpeech();
        bool closed = false;
        if (speaking && !utteranceHeard) {
            utteranceHeard = true;
        } else if (!speaking && utteranceHeard) {
            decoder->endUtterance();
            append(finished, decoder->words());
            decoder->startUtterance();
            utteranceHeard = false;
            closed = true;
        }
        if (request.shouldReportPartialResults && (closed || ++blocksSinceReport >= blocksPerReport)) {
            blocksSinceReport = 0;
            std::vector<TranscriptionSegment> soFar = finished;
            if (utteranceHeard)
                append(soFar, decoder->words());
            reporter.partial(std::move(soFar));
        }
    }
    if (stop.stop_requested())
        throw Cancelled();
    decoder->endUtterance();
    if (utteranceHeard)
        append(finished, decoder->words());
    reporter.final(std::move(finished));
}

void run(SpeechRecognitionRequest request, RecognitionHandler handler, std::stop_token stop) {
    Reporter reporter(std::move(handler));
    std::jthread repeater([&reporter](std::stop_token repeaterStop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        while (!repeaterStop.stop_requested()) {
            wake.wait_for(lock, repeaterStop, repeatInterval / 2, [] { return false; });
            if (!repeaterStop.stop_requested())
                reporter.repeatWhenQuiet();
        }
    });
    try {
        decode(request, reporter, stop);
    } catch (const Cancelled&) {
        reporter.failure(std::make_exception_ptr(SpeechError("Speech recognition was cancelled.")));
    } catch (...) {
        reporter.failure(std::current_exception());
    }
    repeater.request_stop();
}

} // namespace

bool PocketSphinxRecognizer::isAvailable() const {
    return englishModelInstalled();
}

std::shared_ptr<SpeechRecognitionTask>
PocketSphinxRecognizer::recognitionTask(const SpeechRecognitionRequest& request, RecognitionHandler handler) {
    auto task = std::make_shared<Task>();
    // The thread owns everything it touches except the task, so it never
    // destroys its own task.
    task->worker = std::jthread([request, handler = std::move(handler), stop = task->stop.get_token(),
                                 ended = task->ended]() mutable {
        run(std::move(request), std::move(handler), std::move(stop));
        ended->store(true);
    });
    return task;
}

} // namespace quillmark::speech
