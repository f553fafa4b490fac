/*
 * Turns a clip file into a looping GIF: sample times fall every tenth of a second, a FrameGrabber
 * decodes each in order, and a GifEncoder takes one closure per frame that converts the held BGRA
 * picture into an image. writeGIF checks the source file exists and widens short spans before
 * handing over to writeGIFLoop. Grabber and encoder failures are rethrown as cannotEncodeImage
 * with the library error nested. The stop token is checked before opening, after opening and
 * between frames.
 */
#include "export/clips/GifLoop.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <system_error>

#include "export/clips/MediaExporterError.h"
#include "platform/foundation/Cancelled.h"
#include "platform/image/BgraImage.h"
#include "platform/image/GifEncoder.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaError.h"

namespace quillmark::MediaExporter {

namespace {

constexpr double kFrameStep = 0.1;
constexpr int kDelayCentiseconds = 10;
constexpr int kLargestSide = 960;
constexpr double kTolerance = 1.0 / 30.0;
constexpr double kShortestSpan = 0.4;

} // namespace

std::vector<double> gifSampleTimes(double start, double end) {
    // The small allowance keeps 0.3 × 10 from counting as 4 frames.
    const int count = std::max(2, static_cast<int>(std::ceil((end - start) / kFrameStep - 1e-9)));
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        times.push_back(std::min(start + k * kFrameStep, end - 0.001));
    return times;
}

void writeGIF(const std::optional<std::filesystem::path>& from, const std::filesystem::path& to,
              double duration, std::stop_token stop) {
    std::error_code error;
    if (!from || !std::filesystem::is_regular_file(*from, error))
        throw MediaExporterError::cannotEncodeImage();
    // The loop always starts at 0; a duration of 0.25 s becomes 0.4 s, which gives 4 frames.
    writeGIFLoop(*from, to, 0, std::max(duration, kShortestSpan), std::move(stop));
}

void writeGIFLoop(const std::filesystem::path& asset, const std::filesystem::path& to, double start,
                  double end, std::stop_token stop) {
    checkStop(stop);
    std::optional<media::FrameGrabber> grabber;
    try {
        grabber.emplace(asset, media::FrameGrabOptions{kLargestSide, kLargestSide, kTolerance, kTolerance},
                        stop);
    } catch (const media::MediaError&) {
        // If the failure came from a stop request, Cancelled is thrown instead of the encoding
        // error.
        checkStop(stop);
        std::throw_with_nested(MediaExporterError::cannotEncodeImage());
    }
    std::optional<image::GifEncoder> encoder;
    try {
        encoder.emplace(to, kDelayCentiseconds);
    } catch (const image::GifError&) {
        // giflib's own message stays beside ours for the failure log.
        std::throw_with_nested(MediaExporterError::cannotEncodeImage());
    }
    checkStop(stop);
    const std::vector<double> times = gifSampleTimes(start, end);
    try {
        for (std::size_t k = 0; k < times.size(); ++k) {
            // Decoding stays in order here; converting and quantising run on workers.
            std::optional<media::HeldPicture> held;
            try {
                held = grabber->hold(times[k]);
            } catch (const media::MediaError&) {
                // A frame that cannot be decoded is skipped rather than ending the loop.
                held.reset();
            }
            if (held)
                encoder->add(
                    [picture = std::move(*held)] { return image::imageFromBgra(picture.picture()); });
            // No stop check follows the last frame, so a loop whose frames are all queued goes on
            // to finish.
            if (k + 1 < times.size())
                checkStop(stop);
        }
        encoder->finish();
    } catch (const image::GifError&) {
        // giflib's own message stays beside ours for the failure log.
        std::throw_with_nested(MediaExporterError::cannotEncodeImage());
    }
}

} // namespace quillmark::MediaExporter
