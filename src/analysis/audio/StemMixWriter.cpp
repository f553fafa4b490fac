/*
 * Decodes a source into 44100 Hz stereo floats and writes either a plain WAV mix or a
 * centre-channel pair: vocals from the mid signal, instrumental from the sides. Both writers open
 * the source through openSource, remove old destinations, then run decodeInto. decodeInto pulls
 * chunks until the reader ends, hands each to a write lambda, reports media time through
 * ProgressReporter and checks the stop token after every chunk. A decode failure before the first
 * frame becomes noAudio; a later one propagates unchanged.
 */
#include "analysis/audio/VocalStemSplitter.h"

#include <chrono>
#include <cmath>
#include <system_error>

#include "platform/foundation/Cancelled.h"
#include "platform/media/FloatAudioReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/WaveFileWriter.h"

namespace fs = std::filesystem;

namespace quillmark::VocalStemSplitter {

namespace {

constexpr int mixRate = 44100;
constexpr int mixChannels = 2;

// Sends the written media time at most every 0.3 s, and after every buffer
// in the last 0.05 s of the source.
class ProgressReporter {
  public:
    // onUpdate_ holds a reference, so the handler must outlive the reporter; both writers keep it
    // alive for the whole call.
    ProgressReporter(double duration, const UpdateHandler& onUpdate)
        : duration_(duration), onUpdate_(onUpdate) {}

    void report(std::uint64_t framesWritten) {
        // Sources of 0.05 s or less never report, because the end window would cover all of them.
        if (duration_ <= 0.05 || !onUpdate_)
            return;
        // Frames divided by the rate give seconds, capped at the duration: 88200 frames is 2.0 s.
        const double seconds = std::min(static_cast<double>(framesWritten) / mixRate, duration_);
        const auto now = std::chrono::steady_clock::now();
        // The first report always goes out. Inside the last 0.05 s the 300 ms throttle is
        // bypassed, so the final position is sent.
        if (seconds >= duration_ - 0.05 || !hasReported_ ||
            now - lastReport_ >= std::chrono::milliseconds(300)) {
            hasReported_ = true;
            lastReport_ = now;
            onUpdate_(StemSplitMediaTime{seconds, duration_});
        }
    }

  private:
    double duration_;
    const UpdateHandler& onUpdate_;
    bool hasReported_ = false;
    std::chrono::steady_clock::time_point lastReport_{};
};

std::unique_ptr<media::FloatAudioReader> openSource(const fs::path& source, std::stop_token stop) {
    try {
        // Asks the reader for 44100 Hz, two-channel output.
        return std::make_unique<media::FloatAudioReader>(source, mixRate, mixChannels, stop);
    } catch (const media::MediaError& error) {
        // A failure after a stop request surfaces as Cancelled rather than as a media error.
        if (stop.stop_requested())
            throw Cancelled();
        // A file without an audio stream becomes noAudio; any other media error is rethrown as it
        // is.
        if (error.isMissingStream())
            throw VocalStemSplitterError::noAudio();
        throw;
    }
}

// symlink_status counts a dangling link as existing, so it is removed too. A failed check is
// ignored, but a failed removal throws.
void removeExisting(const fs::path& destination) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(destination, error)))
        fs::remove(destination); // throws the file system's error
}

// Decodes the source and hands every chunk of interleaved stereo samples to
// `write`. Returns the frames handed over; throws VocalStemSplitterError
// (noAudio) when the sound fails before its first frame, the media error when
// it fails part-way, Cancelled when stopped.
template <typename Write>
std::uint64_t decodeInto(media::FloatAudioReader& reader, ProgressReporter& reporter, std::stop_token stop,
                         Write write) {
    std::uint64_t frames = 0;
    if (stop.stop_requested())
        throw Cancelled();
    while (true) {
        std::optional<std::vector<float>> chunk;
        try {
            chunk = reader.next();
        } catch (const media::MediaError&) {
            if (frames == 0)
                throw VocalStemSplitterError::noAudio();
            throw; // a sound that breaks off part-way is not a shorter mix
        }
        if (!chunk)
            break;
        // Samples are interleaved stereo, so 2048 floats are 1024 frames; a trailing odd sample is
        // not counted.
        const std::size_t count = chunk->size() / mixChannels;
        if (count > 0) {
            write(*chunk, count);
            frames += count;
            reporter.report(frames);
        }
        // Checked after each chunk, so a stop waits for at most one chunk's decode and write.
        if (stop.stop_requested())
            throw Cancelled();
    }
    return frames;
}

} // namespace

// Any failure, or a length that is non-finite or not positive, reads as 0 seconds.
double durationSeconds(const fs::path& source) {
    try {
        media::FloatAudioReader reader(source);
        const double seconds = reader.durationSeconds();
        return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    } catch (...) {
        return 0;
    }
}

void writeMix(const fs::path& source, const fs::path& destination, const UpdateHandler& onUpdate,
              std::stop_token stop) {
    if (onUpdate)
        onUpdate(StemSplitPreparing{"Writing the mix"});
    auto reader = openSource(source, stop);
    // The reader's duration is the progress total; 0.05 s or less silences progress.
    ProgressReporter reporter(reader->durationSeconds(), onUpdate);
    removeExisting(destination);
    media::WaveFileWriter mix(destination, mixRate, mixChannels);
    const std::uint64_t frames =
        decodeInto(*reader, reporter, stop, [&](const std::vector<float>& samples, std::size_t count) {
            mix.write(samples.data(), count);
        });
    // The writer is finished before the frame check, so noAudio is thrown only after the file has
    // been closed.
    mix.finish();
    if (frames == 0)
        throw VocalStemSplitterError::noAudio();
}

void writeCenterChannelStems(const fs::path& source, const fs::path& vocals, const fs::path& instrumental,
                             const UpdateHandler& onUpdate, std::stop_token stop) {
    auto reader = openSource(source, stop);
    ProgressReporter reporter(reader->durationSeconds(), onUpdate);
    removeExisting(vocals);
    removeExisting(instrumental);
    std::uint64_t frames = 0;
    {
        media::WaveFileWriter voice(vocals, mixRate, mixChannels);
        media::WaveFileWriter band(instrumental, mixRate, mixChannels);
        try {
            std::vector<float> mid;
            std::vector<float> sides;
            frames = decodeInto(*reader, reporter, stop,
                                [&](const std::vector<float>& samples, std::size_t count) {
                                    // The scratch buffers are resized to each chunk and reused
                                    // across chunks.
                                    mid.resize(samples.size());
                                    sides.resize(samples.size());
                                    for (std::size_t i = 0; i < count; ++i) {
                                        const float left = samples[2 * i];
                                        const float right = samples[2 * i + 1];
                                        // Mid is the average of both channels, written to both
                                        // sides; each side is its channel minus that average. For
                                        // example, L 0.6 and R 0.2 give mid 0.4 and sides 0.2 and
                                        // -0.2.
                                        const float centre = (left + right) * 0.5f;
                                        mid[2 * i] = centre;
                                        mid[2 * i + 1] = centre;
                                        sides[2 * i] = left - centre;
                                        sides[2 * i + 1] = right - centre;
                                    }
                                    voice.write(mid.data(), count);
                                    band.write(sides.data(), count);
                                });
            voice.finish();
            band.finish();
        } catch (const VocalStemSplitterError&) {
            throw;
        } catch (...) {
            // Half-written stems must never pass later as a finished pair.
            try {
                voice.finish();
                band.finish();
            } catch (...) {
                // The files go anyway.
            }
            // Removal errors are ignored so that the original exception is the one that
            // propagates.
            std::error_code ignored;
            fs::remove(vocals, ignored);
            fs::remove(instrumental, ignored);
            throw;
        }
    }
    std::error_code error;
    // Runs after both writers have gone out of scope; zero frames or a missing vocals file reports
    // cannotWrite.
    if (frames == 0 || !fs::exists(vocals, error))
        throw VocalStemSplitterError::cannotWrite();
}

} // namespace quillmark::VocalStemSplitter
