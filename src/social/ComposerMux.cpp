/*
 * Joins one file's picture with a range of another file's sound into a single output. writeMux
 * opens the picture copier first and then the sound reader. When the sound file exists but cannot
 * be opened, the silent video is copied unchanged. Otherwise it writes picture packets in order
 * and feeds sound up to each picture's time before that picture. mux wraps this so that any
 * failure removes the destination before the error propagates.
 */
#include "social/ComposerMux.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/media/AudioRangeReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/PictureCopyWriter.h"
#include "social/SocialComposerError.h"

namespace quillmark::SocialComposer {

namespace {

constexpr double kShortestSound = 0.2;
constexpr std::int64_t kSoundBitRate = 192000;

// Keeps a rate that is in the AAC list and replaces any other with 48000; e.g. 22050 stays 22050
// and 22000 becomes 48000.
int aacRate(int rate) {
    constexpr std::array rates{96000, 88200, 64000, 48000, 44100, 32000,
                               24000, 22050, 16000, 12000, 11025, 8000};
    return std::find(rates.begin(), rates.end(), rate) != rates.end() ? rate : 48000;
}

// The first plane sets the length, so every plane must be at least that long. Clamping to [-1,
// 32767/32768] before scaling by 32768 maps 1.0 to 32767 and -1.0 to -32768 without wrapping.
std::vector<std::int16_t> interleaved(const std::vector<std::vector<float>>& planes) {
    const std::size_t count = planes.front().size();
    std::vector<std::int16_t> samples(count * planes.size());
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t c = 0; c < planes.size(); ++c)
            samples[i * planes.size() + c] = static_cast<std::int16_t>(
                std::lround(std::clamp(planes[c][i], -1.0F, 32767.0F / 32768.0F) * 32768.0F));
    return samples;
}

void writeMux(const std::filesystem::path& video, const std::filesystem::path& audio, double start,
              double duration, const std::filesystem::path& to, std::stop_token stop) {
    media::PictureCopyWriter copy(video, stop);
    if (!copy.hasPicture())
        throw SocialComposerError::cannotWrite();
    std::optional<media::AudioRangeReader> sound;
    try {
        // A negative start reads from zero, and a zero or negative duration still asks for 0.2 s
        // of sound.
        sound.emplace(audio, media::AudioTimeRange{std::max(start, 0.0), std::max(duration, kShortestSound)},
                      stop);
    } catch (const media::MediaError& error) {
        // Only an open failure on a file that exists is treated as having no sound; a missing file
        // or any other media error propagates.
        if (!error.meansCannotOpen() || !std::filesystem::exists(audio))
            throw;
    }
    std::error_code ignored;
    // The old destination must go first, since copy_file with default options fails when the
    // target already exists.
    std::filesystem::remove(to, ignored);
    if (!sound) {
        // Nothing to add: the silent picture is the result.
        std::filesystem::copy_file(video, to);
        return;
    }
    sound->setOutputRate(aacRate(sound->sourceSampleRate()));
    copy.create(to, media::EncodedAudio{sound->outputRate(), sound->channels(), kSoundBitRate});
    copy.start();
    double soundSeconds = 0;
    bool soundEnded = false;
    auto feedSoundUntil = [&](double seconds) {
        // The <= lets a chunk that starts exactly at the picture's time go before it. Once next()
        // yields nothing, soundEnded stops every later call at once.
        while (!soundEnded && soundSeconds <= seconds) {
            auto planes = sound->next();
            if (!planes) {
                soundEnded = true;
                return;
            }
            if (planes->front().empty())
                continue;
            // Chunks are stamped with the sum of earlier chunk lengths, so the sound starts at
            // zero whatever its source offset; e.g. 1024 samples at 48000 Hz advance the clock by
            // about 0.0213 s.
            copy.appendPcm(interleaved(*planes), soundSeconds > 0 ? soundSeconds : 0.0);
            soundSeconds += static_cast<double>(planes->front().size()) / sound->outputRate();
        }
    };
    while (auto seconds = copy.readPicture()) {
        feedSoundUntil(*seconds);
        copy.writePicture();
    }
    // Drains whatever is left of the read range after the last picture, so sound longer than the
    // picture is kept.
    feedSoundUntil(INFINITY);
    copy.finish();
}

} // namespace

void mux(const std::filesystem::path& video, const std::filesystem::path& audio, double start,
         double duration, const std::filesystem::path& to, std::stop_token stop) {
    // Any exception, cancellation included, removes the partly written destination; a failed
    // remove is ignored so the original error is the one rethrown.
    try {
        writeMux(video, audio, start, duration, to, std::move(stop));
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
        throw;
    }
}

} // namespace quillmark::SocialComposer
