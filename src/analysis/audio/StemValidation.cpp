/*
 * Judges whether a vocal file and an instrumental file look like a real split of one song. measure
 * reads at most the first 8 seconds of a file and derives its duration, an RMS level, a near-mono
 * flag and a thinned list of mid samples. similarity correlates two such sample lists.
 * looksSeparated measures both files and rejects the pair at the first threshold it fails.
 */
#include "analysis/audio/VocalStemSplitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/FileNames.h"
#include "platform/media/FloatAudioReader.h"

namespace fs = std::filesystem;

namespace quillmark::VocalStemSplitter {

namespace {

constexpr double measuredSeconds = 8.0;

} // namespace

std::optional<StemMeasure> measure(const fs::path& file) {
    try {
        media::FloatAudioReader reader(file);
        const int rate = reader.sampleRate();
        const int channels = reader.channels();
        // The frame count comes from the reported duration, for example 180.5 s at 44100 Hz gives
        // 7960050 frames; a length below one frame means none.
        const auto length = static_cast<std::int64_t>(std::llround(reader.durationSeconds() * rate));
        if (length < 1)
            return std::nullopt;
        // At most 8 seconds of frames, for example 352800 at 44100 Hz.
        const std::int64_t wanted =
            std::min<std::int64_t>(length, static_cast<std::int64_t>(rate * measuredSeconds));

        std::vector<float> frames;
        frames.reserve(static_cast<std::size_t>(wanted) * channels);
        // Chunks are appended whole, so frames may run past wanted; n below trims back to it, and
        // an early end of the stream leaves n shorter.
        while (static_cast<std::int64_t>(frames.size() / channels) < wanted) {
            auto chunk = reader.next();
            if (!chunk)
                break;
            frames.insert(frames.end(), chunk->begin(), chunk->end());
        }
        const std::int64_t n =
            std::min<std::int64_t>(wanted, static_cast<std::int64_t>(frames.size() / channels));
        if (n < 1)
            return std::nullopt;

        StemMeasure result;
        result.duration = static_cast<double>(length) / rate;
        // Thins the kept samples to about 4000: with n = 352800 the stride is 88, which keeps 4010
        // samples.
        const std::int64_t stride = n >= 4000 ? n / 4000 : 1;
        double differenceSum = 0;
        double energySum = 0;
        double sideEnergySum = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            const float* frame = frames.data() + i * channels;
            float s = frame[0];
            if (channels >= 2) {
                differenceSum += std::abs(static_cast<double>(frame[0]) - static_cast<double>(frame[1]));
                s = (frame[0] + frame[1]) * 0.5f;
                const float side = (frame[0] - frame[1]) * 0.5f;
                sideEnergySum += static_cast<double>(side * side);
            }
            if (i % stride == 0)
                result.samples.push_back(s);
            energySum += static_cast<double>(s * s);
        }
        // A pair from the centre-channel split has an instrumental that is all
        // sides: its mid cancels to silence, so the louder of mid and side
        // counts as its level.
        result.level = std::sqrt(std::max(energySum, sideEnergySum) / static_cast<double>(n));
        // Only the first two channels are compared; a mean absolute left-right difference under
        // 0.01 counts as nearly mono.
        result.nearlyMono = channels == 1 || differenceSum / static_cast<double>(n) < 0.01;
        return result;
    } catch (...) {
        return std::nullopt;
    }
}

double similarity(const std::vector<float>& first, const std::vector<float>& second) {
    const std::size_t m = std::min(first.size(), second.size());
    // Too few common samples give 0 instead of an unreliable correlation.
    if (m <= 16)
        return 0;
    double products = 0;
    double firstSquares = 0;
    double secondSquares = 0;
    for (std::size_t i = 0; i < m; ++i) {
        const double a = first[i];
        const double b = second[i];
        products += a * b;
        firstSquares += a * a;
        secondSquares += b * b;
    }
    const double divisor = std::sqrt(firstSquares * secondSquares);
    // Silence in either list gives 0 rather than a division by zero.
    return divisor == 0 ? 0 : products / divisor;
}

bool looksSeparated(const fs::path& vocal, const fs::path& instrumental) {
    if (!bothFilesExist(vocal.string(), instrumental.string()))
        return false;
    const std::optional<StemMeasure> voice = measure(vocal);
    if (!voice)
        return false;
    const std::optional<StemMeasure> band = measure(instrumental);
    if (!band)
        return false;
    if (voice->duration <= 0.25 || band->duration <= 0.25)
        return false;
    const double difference = std::abs(voice->duration - band->duration);
    // A pair is rejected only when the durations differ by both 0.35 s and 8 %: 3.0 s against 3.4
    // s (0.4 s, 13 %) fails, 200 s against 200.5 s (0.25 %) passes.
    if (difference >= 0.35 && difference / voice->duration >= 0.08)
        return false;
    // An RMS below 0.004 counts as silence, which a usable stem cannot be.
    if (voice->level < 0.004 || band->level < 0.004)
        return false;
    // A correlation above 0.98 means both files carry nearly the same audio, not two separated
    // parts.
    if (similarity(voice->samples, band->samples) > 0.98)
        return false;
    const double louder = std::max(voice->level, band->level);
    const double quieter = std::min(voice->level, band->level);
    // For a nearly mono pair, one stem more than about eight times louder than the other (ratio
    // below 0.12) is rejected.
    if (voice->nearlyMono && louder > 0 && quieter / louder < 0.12)
        return false;
    return true;
}

} // namespace quillmark::VocalStemSplitter
