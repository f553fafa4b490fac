/*
 * Renders a social version into a vertical video file, with work spread over three kinds of
 * thread. The calling thread decodes each frame at the source and time that pickFrame maps it to.
 * The pool computes framing areas, each shared across a stretch found by subjectFrames, and
 * caption overlays, each shared by its text. A composeFrame job per frame is pushed as a future
 * into a bounded queue. EncodingThread drains that queue in push order into the FrameWriter. After
 * the encoder finishes, the silent video is muxed with the audio into a second hidden file, and
 * that file is renamed onto the destination.
 */
#include "social/SocialVersionWriter.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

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
#include "social/ComposerQueue.h"
#include "social/EncoderCaption.h"
#include "social/SocialComposerError.h"
#include "social/SocialFramingCrops.h"
#include "social/SocialLooks.h"
#include "social/VersionCaptions.h"

namespace quillmark::SocialComposer {

namespace {

// Faces are looked for on a copy this wide at most.
constexpr int kPreviewWidth = 384;
constexpr int kPreviewHeight = 384;
// Two source times of one stretch differ from their vertical times by the
// same amount, to within this.
constexpr double kSameStretch = 1e-6;

// Builds a dot-prefixed name in the destination's own folder. For /out/clip.mp4 and "-video.mp4"
// it gives /out/.clip-video.mp4, which keeps the final rename within one directory.
std::filesystem::path hiddenBeside(const std::filesystem::path& destination, const std::string& suffix) {
    return destination.parent_path() / ("." + destination.stem().string() + suffix);
}

using SharedArea = std::shared_future<QRect>;
using SharedCaption = std::shared_future<EncoderCaption>;
using FrameResult = std::future<media::PictureBuffer>;

// Wraps an already known value as a shared future, so centre framing, computed at once, can fill
// the same slot as a pool result.
template <class Value> std::shared_future<Value> ready(Value value) {
    std::promise<Value> promise;
    promise.set_value(std::move(value));
    return promise.get_future().share();
}

// The part of the picture the version shows, for every frame of a stretch.
QRect framingArea(const media::HeldPicture& held, SocialFraming framing) {
    const QSize size(held.width(), held.height());
    // Centre framing passes the whole picture as the story rectangle, so no preview is made and
    // storyRect is not called.
    if (framing == SocialFraming::center)
        return framingRect(size, QRect(QPoint(0, 0), size), framing);
    // storyRect gets the small preview together with the full width and height, and framingRect
    // gets the full size.
    const QImage preview = image::imageFromBgra(held.picture(kPreviewWidth, kPreviewHeight));
    return framingRect(size, storyRect(preview, size.width(), size.height()), framing);
}

// Everything one frame's pool job needs. The area and caption are shared futures that may still be
// pending when the job is queued, and target is the buffer the job fills and hands back.
struct FrameWork {
    media::HeldPicture held;
    SharedArea area;
    std::optional<SharedCaption> caption;
    media::PictureBuffer target;
};

// One frame's work on the pool: only the framed area is converted, graded
// at its own size and stretched into the encoder picture, where the caption
// is laid.
media::PictureBuffer composeFrame(SocialLook look, const FrameWriter& writer, FrameWork& work,
                                  ComposerStageTimes* times) {
    // The timer is optional so that each emplace destroys the running timer and starts the next
    // stage.
    std::optional<StageTimer> timer(std::in_place, times, ComposerStage::framing);
    // Blocks until the shared framing result for this frame's stretch is ready.
    const QRect area = work.area.get();
    const media::PictureArea region{area.x(), area.y(), area.width(), area.height()};
    // When lookSettings gives nothing, the held picture fills the encoder picture straight from
    // the region, with no QImage in between.
    if (!lookSettings(look)) {
        work.held.fillEncoderPicture(work.target, kOutputWidth, kOutputHeight, region);
    } else {
        QImage picture = image::imageFromBgra(work.held.region(region));
        // The clock is switched to look only around applyLookInPlace, so the conversion and the
        // fill count as framing time.
        timer.emplace(times, ComposerStage::look);
        applyLookInPlace(look, picture);
        timer.emplace(times, ComposerStage::framing);
        writer.fill(work.target, picture);
    }
    if (work.caption) {
        timer.emplace(times, ComposerStage::caption);
        layCaption(work.target, work.caption->get());
    }
    // The target is moved out, so the FrameWork's buffer is left moved-from once the job returns.
    return std::move(work.target);
}

// Takes the composed frames in order and hands them to the encoder on a
// thread of its own. The first failure ends the hand-over and is kept for
// the decoding thread to throw; encoder and muxer failures become the
// composer's own error, with FFmpeg's nested for the failure log.
class EncodingThread {
  public:
    EncodingThread(FrameWriter& writer, ComposerQueue<FrameResult>& queue, ComposerStageTimes* times)
        : queue_(queue), thread_([this, &writer, times] { run(writer, times); }) {}
    // Closes the queue before the jthread member is destroyed and joined. This is the path taken
    // when writeSocialVersionTimed leaves before calling finish.
    ~EncodingThread() {
        queue_.close();
        // thread_ joins as it goes
    }
    EncodingThread(const EncodingThread&) = delete;
    EncodingThread& operator=(const EncodingThread&) = delete;

    // After the last frame was given: waits for the encoder to take it and
    // rethrows the first failure.
    void finish() {
        // On the normal path every pushed frame must reach the encoder, so this calls finish
        // rather than the destructor's close.
        queue_.finish();
        thread_.join();
        if (failure_)
            std::rethrow_exception(failure_);
    }

    // After the hand-over ended early: rethrows the failure that ended it.
    [[noreturn]] void throwFailure() {
        // Reached when a push was refused. run has already stored its failure and closed the
        // queue, so this join returns.
        thread_.join();
        if (failure_)
            std::rethrow_exception(failure_);
        // With no stored failure, the early end is still reported as a write failure.
        throw SocialComposerError::cannotWrite();
    }

  private:
    void run(FrameWriter& writer, ComposerStageTimes* times) {
        try {
            // Futures leave in push order, and get waits for each frame's pool job, so the encoder
            // sees frames in order even when the pool finishes them out of order. An exception
            // from composeFrame is rethrown by get and kept below.
            while (std::optional<FrameResult> next = queue_.pop()) {
                media::PictureBuffer picture = next->get();
                const StageTimer timer(times, ComposerStage::encode);
                try {
                    writer.appendFilled(std::move(picture));
                } catch (const media::MediaError&) {
                    // Nested, so the MediaError stays reachable through std::rethrow_if_nested.
                    std::throw_with_nested(SocialComposerError::cannotWrite());
                }
            }
        } catch (...) {
            failure_ = std::current_exception();
            // Closing makes further pushes fail, which sends the decoding loop to throwFailure.
            queue_.close();
        }
    }

    ComposerQueue<FrameResult>& queue_;
    std::exception_ptr failure_; // written by the thread before it ends
    // Declared last, so queue_ and failure_ exist before the thread starts, and it is destroyed
    // and joined before they go.
    std::jthread thread_;
};

} // namespace

// The cuts are walked in list order, keeping the last one whose timelineStart is at or before t
// plus kCutSlack. For example, with cuts at timeline 0 and 2.0 from source 10 and 30, and t = 2.5,
// the second cut is picked and the source time is 30 + 0.5 = 30.5.
FramePick pickFrame(const SocialVersion& version, std::size_t sourceCount, double t) {
    if (version.cuts.empty())
        return {0, version.rangeStart + t};
    const SocialCut* chosen = &version.cuts.front();
    for (const SocialCut& cut : version.cuts)
        if (cut.timelineStart <= t + kCutSlack)
            chosen = &cut;
    // With zero sources the index becomes 0. writeSocialVersionTimed refuses empty sources before
    // it calls this.
    const std::size_t last = sourceCount > 0 ? sourceCount - 1 : 0;
    const std::size_t index = chosen->sourceIndex < 0 ? 0 : static_cast<std::size_t>(chosen->sourceIndex);
    // max with 0 covers a t earlier than the fallback first cut's timeline start, which keeps the
    // source time at that cut's start.
    return {std::min(index, last), chosen->sourceStart + std::max(t - chosen->timelineStart, 0.0)};
}

int frameCount(const SocialVersion& version) {
    // For example, 10.02 s × 24 = 240.48, which rounds to 240 frames.
    const double frames = std::round(version.rangeDuration * kFramesPerSecond);
    // The negated test also turns NaN into a single frame.
    if (!(frames >= 1))
        return 1;
    // Capped at ten million frames before the conversion to int.
    return static_cast<int>(std::min(frames, 1e7));
}

std::vector<int> subjectFrames(const SocialVersion& version, std::size_t sourceCount) {
    std::vector<int> starts;
    const int frames = frameCount(version);
    std::size_t source = 0;
    double offset = 0;
    int run = 0;
    // Each frame is compared with the stretch started last. A new stretch begins on a different
    // source, on a change of more than kSameStretch in source time minus frame time, or once the
    // run reaches kSubjectFrames. A single 3 s cut at 24 fps gives starts at 0 and 48.
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kFramesPerSecond;
        const FramePick pick = pickFrame(version, sourceCount, t);
        if (i == 0 || pick.sourceIndex != source || std::abs(pick.sourceTime - t - offset) > kSameStretch ||
            run >= kSubjectFrames) {
            starts.push_back(i);
            source = pick.sourceIndex;
            // The offset stays constant while one cut, or contiguous cuts, play on.
            offset = pick.sourceTime - t;
            run = 0;
        }
        ++run;
    }
    return starts;
}

void writeSocialVersion(const SocialVersion& version, const std::vector<std::filesystem::path>& sources,
                        const std::filesystem::path& audio, const std::vector<TranscriptSegment>& transcript,
                        const std::filesystem::path& destination, std::stop_token stop) {
    writeSocialVersionTimed(version, sources, audio, transcript, destination, std::move(stop), nullptr);
}

void writeSocialVersionTimed(const SocialVersion& version, const std::vector<std::filesystem::path>& sources,
                             const std::filesystem::path& audio,
                             const std::vector<TranscriptSegment>& transcript,
                             const std::filesystem::path& destination, std::stop_token stop,
                             ComposerStageTimes* times) {
    // Checked before any hidden file or writer is made.
    if (sources.empty())
        throw SocialComposerError::noVisual();
    checkStop(stop);
    // Two separate hidden files: the muxer reads the silent video while it writes the second file.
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

    // The writer is declared before the pool and the encoding thread, which both hold references
    // to it, so it outlives them.
    FrameWriter writer(silent.path(), kOutputWidth, kOutputHeight);
    const int frames = frameCount(version);
    std::map<std::string, SharedCaption> captions;
    // Declared after what their jobs read, so that both threads of work end
    // first: the pool's workers are joined when it goes, the encoding thread
    // before them.
    ComposerPool pool;
    // A capacity of twice the pool size bounds how many frame futures are in flight between
    // decoding and encoding.
    ComposerQueue<FrameResult> queue(static_cast<std::size_t>(pool.size()) * 2);
    EncodingThread encoding(writer, queue, times);

    const std::vector<int> subjects = subjectFrames(version, sources.size());
    auto nextSubject = subjects.begin();
    std::optional<SharedArea> area;
    for (int i = 0; i < frames; ++i) {
        checkStop(stop);
        const double t = static_cast<double>(i) / kFramesPerSecond;
        const FramePick pick = pickFrame(version, sources.size(), t);
        std::optional<media::HeldPicture> held;
        {
            const StageTimer timer(times, ComposerStage::decode);
            held = grabberFor(pick.sourceIndex).hold(pick.sourceTime);
        }
        if (!held)
            throw SocialComposerError::cannotWrite();

        // subjects always begins with frame 0, so area holds a value before *area is read below. A
        // new area is made only at stretch starts, and later frames share it.
        if (nextSubject != subjects.end() && *nextSubject == i) {
            ++nextSubject;
            if (version.framing == SocialFraming::center)
                area = ready(framingArea(*held, version.framing));
            else
                area = pool.run<QRect>([picture = *held, framing = version.framing, times] {
                               const StageTimer timer(times, ComposerStage::framing);
                               return framingArea(picture, framing);
                           })
                           .share();
        }

        // The pool job keeps its FrameWork alive through the shared pointer after this iteration
        // ends.
        auto work = std::make_shared<FrameWork>(
            FrameWork{std::move(*held), *area, std::nullopt, writer.blankPicture()});
        // Overlays are cached by text for the whole render, so every frame showing the same line
        // shares one pool job.
        if (std::string line = captionLine(version, transcript, t); !line.empty()) {
            auto found = captions.find(line);
            if (found == captions.end()) {
                // Style and font are copied into the job instead of being read through version
                // from another thread.
                const CaptionStyle style = version.captionStyle;
                const CaptionFont font = version.captionFont;
                found = captions
                            .emplace(line, pool.run<EncoderCaption>([line, style, font, times] {
                                                   const StageTimer timer(times, ComposerStage::caption);
                                                   return encoderCaption(captionOverlay(line, style, font,
                                                                                        kOutputWidth,
                                                                                        kOutputHeight),
                                                                         kOutputWidth, kOutputHeight);
                                               })
                                               .share())
                            .first;
            }
            work->caption = found->second;
        }
        // A refused push means the encoding thread stopped on a failure. throwFailure joins it and
        // rethrows that failure.
        if (!queue.push(pool.run<media::PictureBuffer>([look = version.look, &writer, work, times] {
                return composeFrame(look, writer, *work, times);
            })))
            encoding.throwFailure();
    }
    // Waits until every frame has been handed to the encoder before the writer is finished.
    encoding.finish();
    // A stop requested during encoding is honoured before the file is finalised and muxed.
    checkStop(stop);
    {
        const StageTimer timer(times, ComposerStage::encode);
        try {
            writer.finish();
        } catch (const media::MediaError&) {
            // Wrapped the same way as the encoding thread's failures.
            std::throw_with_nested(SocialComposerError::cannotWrite());
        }
    }
    {
        const StageTimer timer(times, ComposerStage::mux);
        // The audio is cut to the same range start and duration as the version.
        mux(silent.path(), audio, version.rangeStart, version.rangeDuration, finished.path(), stop);
    }
    std::error_code renamed;
    // Uses the error_code overload, so a failed rename becomes cannotWrite rather than a
    // filesystem_error.
    std::filesystem::rename(finished.path(), destination, renamed);
    if (renamed)
        throw SocialComposerError::cannotWrite();
}

} // namespace quillmark::SocialComposer
