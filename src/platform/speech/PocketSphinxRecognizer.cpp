#include "platform/speech/PocketSphinxRecognizer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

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

class Task final : public SpeechRecognitionTask {
  public:
    void cancel() override { stop.request_stop(); }
    std::stop_source stop;
};

// Calls the handler one call at a time and repeats the last partial result
// when the decoder has been quiet for a while.
class Reporter {
  public:
    explicit Reporter(RecognitionHandler handler) : handler_(std::move(handler)) {}

    void partial(std::vector<TranscriptionSegment> words) {
        SpeechRecognitionResult result{false, std::move(words)};
        std::lock_guard lock(mutex_);
        last_ = result;
        lastCall_ = std::chrono::steady_clock::now();
        handler_(result, nullptr);
    }

    void final(std::vector<TranscriptionSegment> words) {
        std::lock_guard lock(mutex_);
        finished_ = true;
        handler_(SpeechRecognitionResult{true, std::move(words)}, nullptr);
    }

    void failure(std::exception_ptr error) {
        std::lock_guard lock(mutex_);
        finished_ = true;
        handler_(std::nullopt, std::move(error));
    }

    void repeatWhenQuiet() {
        std::lock_guard lock(mutex_);
        if (finished_ || !last_ || std::chrono::steady_clock::now() - lastCall_ < repeatInterval)
            return;
        lastCall_ = std::chrono::steady_clock::now();
        handler_(*last_, nullptr);
    }

  private:
    std::mutex mutex_;
    RecognitionHandler handler_;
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
    // The task runs to its own end even when nobody waits for it any more; it
    // owns everything it touches.
    std::thread(run, request, std::move(handler), task->stop.get_token()).detach();
    return task;
}

} // namespace quillmark::speech
