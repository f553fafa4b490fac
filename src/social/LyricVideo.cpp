/*
 * Renders a lyric clip. The source is opened once to learn its display size, then reopened to
 * deliver pictures near the output size. Frames at kFramesPerSecond are held in order on the
 * calling thread. Scaling, captioning and filling run on workers a bounded number of frames ahead,
 * and their results are appended in submission order. The silent result goes to a scratch file,
 * which is then muxed with the clip's own sound into the destination.
 */
#include "social/LyricVideo.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/foundation/Cancelled.h"
#include "platform/foundation/OrderedWorkers.h"
#include "platform/foundation/ScratchFile.h"
#include "platform/image/BgraImage.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieWriter.h"
#include "social/ComposerFrameWriter.h"
#include "social/ComposerMux.h"
#include "social/LyricCaption.h"
#include "social/SocialComposerError.h"

namespace quillmark::SocialComposer {

namespace {

constexpr double kLongestSide = 1920;
constexpr double kTolerance = 0.04;
constexpr double kShortestClip = 0.2;

// Rounds, drops an odd value by one, and keeps at least 2; e.g. 1079.6 gives 1080, 1081 gives
// 1080, and 1 gives 2.
int evenSide(double side) {
    const auto rounded = static_cast<int>(std::lround(side));
    return std::max(2, rounded - rounded % 2);
}

} // namespace

OutputSize lyricOutputSize(int displayWidth, int displayHeight) {
    const double width = std::max(displayWidth, 2);
    const double height = std::max(displayHeight, 2);
    // Only shrinks: 3840 × 2160 gets scale 0.5 and becomes 1920 × 1080, while 1280 × 720 keeps
    // scale 1.
    const double scale = std::min(kLongestSide / std::max(width, height), 1.0);
    return {evenSide(width * scale), evenSide(height * scale)};
}

void writeLyricVideo(const std::filesystem::path& clip, const LyricCaptions& captions, CaptionFont font,
                     const std::filesystem::path& destination, double start, double duration,
                     std::stop_token stop) {
    checkStop(stop);
    std::optional<media::FrameGrabber> grabber;
    try {
        grabber.emplace(clip, media::FrameGrabOptions{}, stop);
    } catch (const media::MediaError& error) {
        checkStop(stop);
        // Checking for stop first means a cancelled open is not mistaken for a bad file. An
        // unopenable file that exists becomes cannotWrite with the media error nested; other
        // errors pass through.
        if (error.meansCannotOpen() && std::filesystem::exists(clip))
            std::throw_with_nested(SocialComposerError::cannotWrite());
        throw;
    }
    const OutputSize size = lyricOutputSize(grabber->displayWidth(), grabber->displayHeight());
    // Replaces the size-probing grabber with one asked for the output size.
    grabber.emplace(clip, media::FrameGrabOptions{size.width, size.height, kTolerance, kTolerance}, stop);

    const ScratchFile silent(destination.parent_path() /
                             ("." + destination.stem().string() + "-lyric-video.mp4"));
    {
        std::error_code ignored;
        // Removes any earlier destination before writing starts, so a later failure leaves none of
        // it behind.
        std::filesystem::remove(destination, ignored);
    }
    FrameWriter writer(silent.path(), size.width, size.height);
    const double length = std::max(duration, kShortestClip);
    // Length times the frame rate, rounded, at least one; e.g. 0.2 s at 24 frames a second gives 5
    // frames.
    const int frames = std::max(1, static_cast<int>(std::lround(length * kFramesPerSecond)));
    checkStop(stop);
    // Decoding and encoding stay in order on this thread; pictures are
    // scaled and captioned by a few workers meanwhile, each with its own
    // scalers, a few frames ahead.
    OrderedWorkers<media::PictureBuffer> workers(std::max(2U, std::thread::hardware_concurrency()));
    // At most twice the worker count of frames are in flight before the loop takes the oldest,
    // which bounds how many pictures are held.
    const std::size_t ahead = 2 * workers.workerCount();
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kFramesPerSecond;
        // A time with no picture fails the whole render instead of repeating a frame.
        std::optional<media::HeldPicture> picture = grabber->hold(t);
        if (!picture)
            throw SocialComposerError::cannotWrite();
        // Lines are looked up at master time, the clip start plus the frame time. An empty result
        // uses the fallback, and when both are empty the frame is filled uncaptioned.
        std::string text = captions.lineAt ? captions.lineAt(start + t) : std::string{};
        if (text.empty())
            text = captions.fallback;
        // Each job owns its blank target, held picture and text. Only `writer` is shared, and it
        // is declared before `workers`, so it outlives them.
        workers.submit([&writer, size, font,
                        target = std::make_shared<media::PictureBuffer>(writer.blankPicture()),
                        held = std::move(*picture), text = std::move(text)]() {
            if (text.empty()) {
                writer.fill(*target, held);
            } else {
                QImage frame = image::imageFromBgra(held.picture());
                // Grabbed pictures may be off the output size, so they are stretched to it exactly
                // before captioning, which places the box and font by the output size.
                if (frame.width() != size.width || frame.height() != size.height)
                    frame = frame.scaled(size.width, size.height, Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
                writer.fill(*target, lyricCaptionImage(frame, text, font));
            }
            return std::move(*target);
        });
        while (workers.pending() >= ahead)
            writer.appendFilled(workers.takeNext());
        // No check after the last frame; the stop token is still passed on to mux.
        if (i + 1 < frames)
            checkStop(stop);
    }
    while (workers.pending() > 0)
        writer.appendFilled(workers.takeNext());
    writer.finish();
    // Sound comes from the clip itself, from 0 for the same length as the pictures, not from the
    // master offset `start`.
    mux(silent.path(), clip, 0, length, destination, stop);
}

} // namespace quillmark::SocialComposer
