/*
 * Finds each still's picture by trying a saved full still, then a decoded frame of the master,
 * then a fresh full-resolution grab, then the still's rescued file, and returns the first that
 * gives one. Access to the shared frame generator is serialised by DecoderTurn: a counter under a
 * mutex names the still allowed to decode, each turn waits on the condition variable until the
 * counter equals its index, then bumps it and wakes every waiter. A turn is also passed in its
 * destructor, so an early return or a throw still lets later stills go on.
 */
#include "export/pack/PackStillSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/media/HeldPicture.h"
#include "stills/pictures/BestStill.h"
#include "stills/pictures/FullResolution.h"
#include "stills/pictures/StillFrames.h"
#include "stills/pictures/StillImages.h"

namespace quillmark::MediaExporter {

namespace {

// Clamps a stored 64-bit size into an int: a negative size becomes 0 and anything above INT_MAX
// becomes INT_MAX.
int pixels(std::int64_t stored) {
    return static_cast<int>(std::clamp<std::int64_t>(stored, 0, std::numeric_limits<int>::max()));
}

// Rounds to the nearest 1/600 s: 1.2345 s is 740.7 ticks, rounded to 741, giving 1.235 s.
double atTimescale600(double seconds) {
    return std::round(seconds * 600) / 600;
}

} // namespace

StillSources::StillSources(const PackExportRun& run, FrameGenerator& frames) : run_(run), frames_(frames) {}

StillSources::~StillSources() = default;

// The temporary turn waits for this still's place in line and hands it on at once, so the stills
// after an abandoned one do not wait forever.
void StillSources::pass(std::size_t index) {
    DecoderTurn(*this, index).pass();
}

void StillSources::DecoderTurn::take() {
    if (taken_)
        return;
    // Calls start in list order, so every still before this one is already
    // being found or passed and will hand its turn on.
    std::unique_lock lock(sources_.mutex_);
    // Only the exact index proceeds, so a wakeup for another still, or a spurious one, just waits
    // again and no turn can be skipped.
    sources_.turnChanged_.wait(lock, [this] { return sources_.turn_ == index_; });
    taken_ = true;
}

void StillSources::DecoderTurn::pass() {
    if (passed_)
        return;
    // Waiting for the turn before bumping it keeps the order; bumping without it would move turn_
    // on while an earlier still still holds the decoder.
    take();
    {
        const std::lock_guard lock(sources_.mutex_);
        ++sources_.turn_;
    }
    passed_ = true;
    // Notified after the lock is released, and to all waiters, because several stills wait, each
    // for a different index.
    sources_.turnChanged_.notify_all();
}

std::optional<StillSource> StillSources::find(std::size_t index) {
    // On every return below, including the saved-still return that never calls take, the
    // destructor's pass first waits for the earlier stills.
    DecoderTurn turn(*this, index);
    const CandidateFrame& still = run_.stills[index];
    const int width = pixels(run_.project.sourceWidth);
    const int height = pixels(run_.project.sourceHeight);
    const double asked = atTimescale600(still.timestamp);

    // A preview-sized saved picture, or one that is the rescued file itself, is passed over here;
    // the rescued file is tried only last.
    if (auto saved = StillPixels::bestStill(still, width, height);
        saved && !saved->isPreview && saved->path != still.rescuedPath)
        return StillSource{std::move(saved->image), asked, true, false};

    // Only the decoding waits for the turn: the picture is converted after
    // the next still has the decoder.
    std::optional<media::HeldPicture> held;
    if (run_.hasVideoTrack) {
        turn.take();
        held = holdFrame(frames_, still.timestamp);
    }
    // Handed on before conversion, so the next still can decode while this one converts.
    turn.pass();
    std::optional<QImage> frame;
    double shown = asked;
    if (run_.hasVideoTrack)
        frame = frameImage(held, run_.readableMaster, still.timestamp, shown);
    if (frame && !frame->isNull()) {
        StillPixels::storeFullStill(*frame, still.thumbnailPath, width, height);
        return StillSource{std::move(*frame), shown, false, false};
    }
    if (run_.hasVideoTrack) {
        // A grab is accepted only at full resolution; a smaller one falls through to the rescued
        // file.
        if (auto grab = StillPixels::grabFrame(run_.readableMaster, still.timestamp, 0, 0);
            grab && StillPixels::isFullResolution(grab->width(), grab->height(), width, height)) {
            StillPixels::storeFullStill(*grab, still.thumbnailPath, width, height);
            return StillSource{std::move(*grab), asked, false, false};
        }
    }
    if (still.hasRescuedFile()) {
        if (auto rescued = StillPixels::image(still.rescuedPath))
            return StillSource{std::move(*rescued), asked, true, true, run_.hasVideoTrack};
    }
    return std::nullopt;
}

} // namespace quillmark::MediaExporter
