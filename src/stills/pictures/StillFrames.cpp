/*
 * Grabs a single picture from a video file at a given time, turning the grabber's BGRA frames into
 * QImages. grabFrame tries a tolerant grab, then an exact one, then readFrame's sequential decode,
 * and swallows exceptions at each step. generatorFrame tries an exact grab and then a tolerant
 * one, and lets the last error escape.
 */
#include "stills/pictures/StillFrames.h"

#include <cmath>
#include <exception>

#include "platform/image/BgraImage.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaError.h"

namespace quillmark::StillPixels {

namespace {

// Seconds of slack allowed on each side of the requested time.
constexpr double grabTolerance = 0.05;

// Makes one grab with the given options; exceptions from opening or decoding, and pictures that
// convert to a null image, all give none.
std::optional<QImage> attempt(const std::filesystem::path& url, double seconds,
                              const media::FrameGrabOptions& options) {
    try {
        media::FrameGrabber grabber(url, options);
        if (auto picture = grabber.grab(seconds)) {
            QImage image = image::imageFromBgra(std::move(*picture));
            if (!image.isNull())
                return image;
        }
    } catch (const std::exception&) {
        // The next attempt decides.
    }
    return std::nullopt;
}

} // namespace

std::optional<QImage> grabFrame(const std::filesystem::path& url, double seconds, double maxWidth,
                                double maxHeight) {
    // NaN, infinities and negative times all read as 0.
    const double time = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    media::FrameGrabOptions options;
    // A limit of 2 or below on either side leaves both unset, which gives the full-size picture.
    if (maxWidth > 2 && maxHeight > 2) {
        options.maxWidth = static_cast<int>(maxWidth);
        options.maxHeight = static_cast<int>(maxHeight);
    }
    options.toleranceBefore = options.toleranceAfter = grabTolerance;
    if (auto picture = attempt(url, time, options))
        return picture;
    // The second attempt uses zero tolerance and asks for the exact time.
    options.toleranceBefore = options.toleranceAfter = 0;
    if (auto picture = attempt(url, time, options))
        return picture;
    // readFrame receives the caller's seconds unchanged.
    return readFrame(url, seconds);
}

std::optional<QImage> readFrame(const std::filesystem::path& url, double seconds) {
    try {
        media::FrameGrabber grabber(url);
        if (auto picture = grabber.grabAtOrAfter(seconds)) {
            QImage image = image::imageFromBgra(std::move(*picture));
            if (!image.isNull())
                return image;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::pair<QImage, double> generatorFrame(const std::filesystem::path& url, double seconds) {
    const double time = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    auto exact = [&](double tolerance) -> std::pair<QImage, double> {
        media::FrameGrabber grabber(url, {.toleranceBefore = tolerance, .toleranceAfter = tolerance});
        auto picture = grabber.grab(time);
        if (!picture)
            throw media::MediaError("grab a picture", "the video has no picture at that time");
        // When the grabber reports no finite time, the requested seconds are returned instead.
        const double shown = std::isfinite(picture->seconds) ? picture->seconds : seconds;
        return {image::imageFromBgra(std::move(*picture)), shown};
    };
    // The exact grab runs first; any exception, including the no-picture error, triggers one
    // tolerant retry whose exception propagates.
    try {
        return exact(0);
    } catch (const std::exception&) {
        return exact(grabTolerance);
    }
}

} // namespace quillmark::StillPixels
