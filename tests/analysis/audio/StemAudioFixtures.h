/*
 * Writes float WAVE files whose every sample comes from a formula, so stem tests can check exact
 * levels; tone supplies a sine for such formulas.
 */
#pragma once

// Float WAVE files made from a formula, for stem tests that need exact levels.

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/media/WaveFileWriter.h"

namespace quillmark::test {

// Writes `seconds` of audio; `sample(t, channel)` gives each sample.
inline std::filesystem::path writeWave(const std::filesystem::path& path, double seconds,
                                       const std::function<float(double, int)>& sample, int channels = 2,
                                       int rate = 44100) {
    // The writer is given a path whose folders may not exist yet.
    std::filesystem::create_directories(path.parent_path());
    media::WaveFileWriter writer(path, rate, channels);
    // The frame count is rounded from seconds × rate, so 1 s at 44100 Hz gives 44100 frames.
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<float> block;
    // Frames are written in blocks of 4096, and the last block holds whatever is left.
    for (std::size_t start = 0; start < frames; start += 4096) {
        const std::size_t count = std::min<std::size_t>(4096, frames - start);
        block.resize(count * channels);
        // Samples are interleaved, with one frame's channels side by side, and t is the frame's
        // own time in seconds.
        for (std::size_t i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                block[i * channels + c] = sample(static_cast<double>(start + i) / rate, c);
        writer.write(block.data(), count);
    }
    writer.finish();
    return path;
}

// amplitude × sin(2π × frequency × t), so an amplitude of 0.3 peaks at ±0.3.
inline float tone(double t, double frequency, double amplitude) {
    return static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency * t));
}

} // namespace quillmark::test
