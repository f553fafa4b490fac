#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "analysis/audio/ProgressTexts.h"
#include "analysis/audio/TranscriptMerge.h"
#include "analysis/audio/TranscriptionProgress.h"
#include "log/StudioLog.h"
#include "model/DisplayTexts.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/AssetProbe.h"

namespace quillmark {

namespace {

// The duration of the extracted file as the media layer reads it, else the caller's.
double loadedDuration(const std::filesystem::path& audioURL, double fallback, std::stop_token stop) {
    try {
        const double seconds = media::probeAsset(audioURL, std::move(stop)).durationSeconds;
        if (seconds > 0 && std::isfinite(seconds))
            return seconds;
    } catch (...) {
        // an unreadable duration falls back to the caller's
    }
    return fallback;
}

// Chunks are recognised side by side, a quarter as many at once as there are
// cores. Each chunk's words depend on its own audio only (every recognition
// starts a fresh decoder stream), so the merged transcript is the same as from
// one chunk after another; the progress messages still name the chunks in
// order as each one starts. More at once would slow every recognition down
// together, and on a busy computer all of them could run into their time limit.
unsigned chunkWorkers(std::size_t chunks) {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<unsigned>(std::clamp<std::size_t>(cores / 4, 1, std::max<std::size_t>(chunks, 1)));
}

} // namespace

std::vector<std::pair<double, double>> AudioActionAnalyzer::chunkRanges(double duration) const {
    const double step = chunkDuration();
    const double overlap = chunkOverlap();
    if (!(duration > step + overlap))
        return {{0.0, std::max(std::isnan(duration) ? 0.0 : duration, 0.1)}};
    std::vector<std::pair<double, double>> ranges;
    double start = 0;
    while (true) {
        const double end = std::min(start + step, duration);
        ranges.emplace_back(start, end);
        start = end - overlap;
        if (!(end < duration && start < duration))
            break;
    }
    return ranges;
}

std::vector<TranscriptSegment> AudioActionAnalyzer::transcribe(const std::filesystem::path& audioURL,
                                                               speech::SpeechRecognizer& recognizer,
                                                               bool preferOnDevice, double duration,
                                                               const Progress& progress, std::stop_token stop,
                                                               const Clock& clock) const {
    const auto ranges = chunkRanges(loadedDuration(audioURL, duration, stop));
    const std::size_t count = ranges.size();
    const unsigned workers = chunkWorkers(count);

    std::vector<TranscriptChunkResult> results(count);
    std::mutex mutex;
    std::condition_variable_any changed;
    unsigned running = 0;
    std::exception_ptr writeError; // of the earliest chunk whose file could not be written
    std::size_t writeErrorChunk = count;

    // Stops every chunk at work: the caller's stop, or a chunk file that failed.
    std::stop_source chunksStop;
    std::stop_callback forwardStop(stop, [&chunksStop] { chunksStop.request_stop(); });

    auto recogniseChunk = [&](std::size_t index) {
        const auto [start, end] = ranges[index];
        const std::stop_token chunkStop = chunksStop.get_token();
        try {
            const std::filesystem::path chunk = extractChunk(audioURL, start, end, chunkStop);
            try {
                results[index] = {start, recognizeChunk(chunk, recognizer, preferOnDevice, chunkStop, clock)};
            } catch (const Cancelled&) {
                removeChunkFile(chunk);
                throw;
            } catch (const std::exception& error) {
                // A chunk the recognizer failed on, or that ran out of time,
                // adds no words; the failure goes to the log.
                StudioLog::record("transcribe", audioURL, error);
                results[index] = {start, {}};
            } catch (...) {
                StudioLog::record("transcribe", audioURL,
                                  std::runtime_error("Speech recognition failed with an unknown error."));
                results[index] = {start, {}};
            }
            removeChunkFile(chunk);
        } catch (const Cancelled&) {
            // the caller's stop, or another chunk's failure, decides the outcome
        } catch (...) {
            std::lock_guard lock(mutex);
            if (index < writeErrorChunk) {
                writeErrorChunk = index;
                writeError = std::current_exception();
            }
            chunksStop.request_stop();
        }
    };

    std::vector<std::jthread> threads;
    auto joinAll = [&] {
        for (std::jthread& thread : threads)
            if (thread.joinable())
                thread.join();
    };
    try {
        for (std::size_t index = 0; index < count; ++index) {
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, stop, [&] { return running < workers || writeError; });
                if (writeError)
                    break;
            }
            if (stop.stop_requested())
                throw Cancelled();
            const auto done = static_cast<long long>(index + 1);
            reportTranscriptionProgress(
                progress,
                progressDetail(AudioProgressTexts::transcribingLyrics, done, static_cast<long long>(count)),
                0.2 + 0.75 * static_cast<double>(index) / static_cast<double>(count), stop);
            {
                std::lock_guard lock(mutex);
                ++running;
            }
            threads.emplace_back([&, index] {
                recogniseChunk(index);
                std::lock_guard lock(mutex);
                --running;
                changed.notify_all();
            });
        }
    } catch (...) {
        chunksStop.request_stop();
        joinAll();
        throw;
    }
    joinAll();
    if (writeError)
        std::rethrow_exception(writeError);
    if (stop.stop_requested())
        throw Cancelled();
    return mergeTranscriptPasses(results, chunkOverlap());
}

} // namespace quillmark
