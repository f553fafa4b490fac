/*
 * Builds a normalized loudness map of an audio file. energySamples reads PCM buffers through
 * AudioPcmReader, keeps only the first channel of each interleaved frame, scales each sample by
 * 1/32768 and feeds it to WindowAccumulator. The accumulator records the RMS of each window of
 * standardEnergyWindow seconds within each buffer of frames. After the last partial buffer is
 * flushed, take divides every RMS by the loudest one, so the loudest window scores 1. soundEnergy
 * wraps the same work with an extraction and a removal of its own.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "analysis/audio/AudioActionAnalyzer.h"
#include "platform/foundation/Cancelled.h"
#include "platform/media/AudioPcmReader.h"
#include "platform/media/MediaError.h"

namespace quillmark {

namespace {

// Sums squares of the first channel over windows that start at the first frame
// of each buffer, as if the file were read one buffer of `capacity` frames at
// a time; only the current buffer's first-channel samples are held.
class WindowAccumulator {
  public:
    // Both window and capacity are counts of frames, and the caller passes a capacity no smaller
    // than the window.
    WindowAccumulator(double sampleRate, std::int64_t window, std::int64_t capacity)
        : sampleRate_(sampleRate), window_(window), capacity_(capacity) {
        buffer_.reserve(static_cast<std::size_t>(capacity));
    }

    void add(float sample) {
        buffer_.push_back(sample);
        // A full buffer is measured at once, so only one buffer of samples is ever held.
        if (static_cast<std::int64_t>(buffer_.size()) == capacity_)
            flush();
    }

    void flush() {
        const auto n = static_cast<std::int64_t>(buffer_.size());
        // Windows restart at each buffer's first frame; for example, with a capacity of 10 and a
        // window of 4, a buffer gives windows of 4, 4 and 2 frames.
        for (std::int64_t i = 0; i < n; i += window_) {
            const std::int64_t end = std::min(i + window_, n);
            double sum = 0;
            for (std::int64_t k = i; k < end; ++k) {
                const double value = buffer_[static_cast<std::size_t>(k)];
                sum += value * value;
            }
            const std::int64_t frames = std::max<std::int64_t>(end - i, 1);
            const double rms = std::sqrt(sum / static_cast<double>(frames));
            loudest_ = std::max(loudest_, rms);
            // The start is the count of frames in all earlier buffers plus the offset in this
            // buffer, in seconds, and the duration is this window's own frame count.
            samples_.push_back(AudioEnergySample{static_cast<double>(framesBefore_ + i) / sampleRate_,
                                                 static_cast<double>(end - i) / sampleRate_, rms});
        }
        framesBefore_ += n;
        buffer_.clear();
    }

    std::vector<AudioEnergySample> take() {
        // When every window is silent the loudest value stays 0, and the energies are left at
        // their raw 0.
        if (loudest_ > 0)
            for (auto& sample : samples_)
                sample.energy = std::min(sample.energy / loudest_, 1.0);
        return std::move(samples_);
    }

  private:
    double sampleRate_;
    std::int64_t window_;
    std::int64_t capacity_;
    std::vector<float> buffer_;
    std::int64_t framesBefore_ = 0;
    double loudest_ = 0;
    std::vector<AudioEnergySample> samples_;
};

} // namespace

std::vector<AudioEnergySample> AudioActionAnalyzer::energySamples(const std::filesystem::path& url,
                                                                  double duration, std::stop_token stop) {
    if (stop.stop_requested())
        throw Cancelled();
    try {
        media::AudioPcmReader reader(url, stop);
        const double sampleRate = reader.sampleRate();
        const int channels = reader.channels();
        // A zero, negative or NaN sample rate, or no channels, gives an empty map instead of an
        // error.
        if (!(sampleRate > 0) || channels <= 0)
            return {};
        const auto window =
            std::max<std::int64_t>(static_cast<std::int64_t>(sampleRate * standardEnergyWindow), 1);
        // One second of frames per buffer, or a whole window when a window is longer than that.
        const auto capacity = std::max(static_cast<std::int64_t>(sampleRate), window);
        WindowAccumulator accumulator(sampleRate, window, capacity);
        constexpr float scale = 1.0F / 32768.0F;
        while (true) {
            if (stop.stop_requested())
                throw Cancelled();
            auto chunk = reader.next();
            if (!chunk)
                break;
            const auto& samples = chunk->samples;
            // Stepping by the channel count visits the first channel of each interleaved frame.
            for (std::size_t i = 0; i < samples.size(); i += static_cast<std::size_t>(channels))
                accumulator.add(static_cast<float>(samples[i]) * scale);
        }
        // Measures the last, partly filled buffer.
        accumulator.flush();
        auto map = accumulator.take();
        // Drops windows that start at or after duration plus 0.05 s; a duration of 0 or less keeps
        // the whole map.
        if (duration > 0)
            std::erase_if(map,
                          [&](const AudioEnergySample& sample) { return !(sample.start < duration + 0.05); });
        return map;
    } catch (const media::MediaError&) {
        // An interrupted read reports itself as a media error.
        if (stop.stop_requested())
            throw Cancelled();
        // Media errors without a stop reach the caller unchanged.
        throw;
    }
}

std::vector<AudioEnergySample> AudioActionAnalyzer::soundEnergy(const std::filesystem::path& url,
                                                                double duration, std::stop_token stop) {
    std::filesystem::path extracted;
    try {
        // A fresh analyzer extracts the audio; any failure other than a stop gives an empty map,
        // and a stop is passed on.
        extracted = AudioActionAnalyzer().extractAudio(url, stop);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception&) {
        return {};
    }
    std::vector<AudioEnergySample> energy;
    try {
        // The duration is raised to at least 1 s, so for a 0.3 s file the map is trimmed at 1.05 s
        // rather than 0.35 s.
        energy = energySamples(extracted, std::max(duration, 1.0), stop);
    } catch (const Cancelled&) {
        removeExtractedAudio(extracted);
        throw;
    } catch (const std::exception&) {
        energy.clear();
    }
    // The extracted file is removed whether or not the map could be built.
    removeExtractedAudio(extracted);
    return energy;
}

} // namespace quillmark
