#include "social/SocialVersionWriter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "platform/foundation/Cancelled.h"
#include "platform/foundation/ScratchFile.h"
#include "platform/image/BgraImage.h"
#include "platform/media/EncoderPictures.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieWriter.h"
#include "social/CaptionImage.h"
#include "social/ComposerFrameWriter.h"
#include "social/ComposerMux.h"
#include "social/ComposerPool.h"
#include "social/SocialComposerError.h"
#include "social/SocialFramingCrops.h"
#include "social/SocialLooks.h"
#include "social/VersionCaptions.h"

namespace quillmark::SocialComposer {

namespace {

// Faces are looked for on a copy this wide at most.
constexpr int kPreviewWidth = 384;
constexpr int kPreviewHeight = 384;

std::filesystem::path hiddenBeside(const std::filesystem::path& destination, const std::string& suffix) {
    return destination.parent_path() / ("." + destination.stem().string() + suffix);
}

using SharedOverlay = std::shared_future<CaptionOverlay>;

// One frame's work on the pool: frame, grade, stretch, caption, and fill the
// encoder picture.
media::PictureBuffer composeFrame(const SocialVersion& version, const FrameWriter& writer,
                                  media::PictureBuffer target, const media::HeldPicture& held,
                                  const std::optional<SharedOverlay>& caption) {
    QImage picture = image::imageFromBgra(held.picture(0, 0));
    QImage preview;
    if (version.framing != SocialFraming::center)
        preview = image::imageFromBgra(held.picture(kPreviewWidth, kPreviewHeight));
    const QImage graded = applyLook(version.look, framed(picture, preview, version.framing));
    if (!caption) {
        // The encoder's picture conversion stretches to the output size itself.
        writer.fill(target, graded);
        return target;
    }
    QImage frame =
        graded.size() == QSize(kOutputWidth, kOutputHeight)
            ? graded
            : graded.scaled(kOutputWidth, kOutputHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (frame.format() != QImage::Format_RGB32)
        frame = frame.convertToFormat(QImage::Format_RGB32);
    composite(frame, caption->get());
    writer.fill(target, frame);
    return target;
}

} // namespace

FramePick pickFrame(const SocialVersion& version, std::size_t sourceCount, double t) {
    if (version.cuts.empty())
        return {0, version.rangeStart + t};
    const SocialCut* chosen = &version.cuts.front();
    for (const SocialCut& cut : version.cuts)
        if (cut.timelineStart <= t + kCutSlack)
            chosen = &cut;
    const std::size_t last = sourceCount > 0 ? sourceCount - 1 : 0;
    const std::size_t index = chosen->sourceIndex < 0 ? 0 : static_cast<std::size_t>(chosen->sourceIndex);
    return {std::min(index, last), chosen->sourceStart + std::max(t - chosen->timelineStart, 0.0)};
}

int frameCount(const SocialVersion& version) {
    const double frames = std::round(version.rangeDuration * kFramesPerSecond);
    if (!(frames >= 1))
        return 1;
    return static_cast<int>(std::min(frames, 1e7));
}

void writeSocialVersion(const SocialVersion& version, const std::vector<std::filesystem::path>& sources,
                        const std::filesystem::path& audio, const std::vector<TranscriptSegment>& transcript,
                        const std::filesystem::path& destination, std::stop_token stop) {
    if (sources.empty())
        throw SocialComposerError::noVisual();
    checkStop(stop);
    const ScratchFile silent(hiddenBeside(destination, "-video.mp4"));
    const ScratchFile finished(hiddenBeside(destination, "-writing.mp4"));

    // One grabber per source for the whole render, each reading ahead in
    // time order; they are opened as their first frame asks for them.
    std::vector<std::unique_ptr<media::FrameGrabber>> grabbers(sources.size());
    const auto grabberFor = [&](std::size_t index) -> media::FrameGrabber& {
        if (!grabbers[index])
            grabbers[index] = std::make_unique<media::FrameGrabber>(
                sources[index], media::FrameGrabOptions{0, 0, kGrabTolerance, kGrabTolerance}, stop);
        return *grabbers[index];
    };

    FrameWriter writer(silent.path(), kOutputWidth, kOutputHeight);
    const int frames = frameCount(version);
    std::map<std::string, SharedOverlay> overlays;
    // Declared last: its workers are joined before what their jobs read goes.
    ComposerPool pool;
    const std::size_t ahead = static_cast<std::size_t>(pool.size()) * 2;
    std::deque<std::future<media::PictureBuffer>> pending;
    // Encoder failures end the render at once as the composer's own error.
    const auto appendOldest = [&] {
        media::PictureBuffer picture = pending.front().get();
        pending.pop_front();
        try {
            writer.appendFilled(std::move(picture));
        } catch (const media::MediaError&) {
            throw SocialComposerError::cannotWrite();
        }
    };

    for (int i = 0; i < frames; ++i) {
        checkStop(stop);
        const double t = static_cast<double>(i) / kFramesPerSecond;
        const FramePick pick = pickFrame(version, sources.size(), t);
        std::optional<media::HeldPicture> held = grabberFor(pick.sourceIndex).hold(pick.sourceTime);
        if (!held)
            throw SocialComposerError::cannotWrite();

        std::optional<SharedOverlay> caption;
        if (std::string line = captionLine(version, transcript, t); !line.empty()) {
            auto found = overlays.find(line);
            if (found == overlays.end()) {
                const CaptionStyle style = version.captionStyle;
                const CaptionFont font = version.captionFont;
                found = overlays
                            .emplace(line, pool.run<CaptionOverlay>([line, style, font] {
                                                   return captionOverlay(line, style, font, kOutputWidth,
                                                                         kOutputHeight);
                                               })
                                               .share())
                            .first;
            }
            caption = found->second;
        }
        pending.push_back(pool.run<media::PictureBuffer>(
            [&version, &writer, target = std::make_shared<media::PictureBuffer>(writer.blankPicture()),
             held = std::make_shared<media::HeldPicture>(std::move(*held)),
             caption]() { return composeFrame(version, writer, std::move(*target), *held, caption); }));
        while (pending.size() >= ahead)
            appendOldest();
    }
    while (!pending.empty())
        appendOldest();
    checkStop(stop);
    try {
        writer.finish();
    } catch (const media::MediaError&) {
        throw SocialComposerError::cannotWrite();
    }
    mux(silent.path(), audio, version.rangeStart, version.rangeDuration, finished.path(), stop);
    std::error_code renamed;
    std::filesystem::rename(finished.path(), destination, renamed);
    if (renamed)
        throw SocialComposerError::cannotWrite();
}

} // namespace quillmark::SocialComposer
