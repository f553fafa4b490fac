/*
 * Finds each still's picture on worker threads ahead of the export thread. take submits find jobs
 * up to lookahead_ indices past the asked one and returns the next finished result. find tries the
 * sources in order of cost. DecoderTurn serialises use of the shared frame generator: turn_ counts
 * up in list order under mutex_, and each still waits on turnChanged_ until turn_ equals its
 * index.
 */
#include "export/PackStillSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

#include "stills/BestStill.h"
#include "stills/FullResolution.h"
#include "stills/StillFrames.h"
#include "stills/StillImages.h"

namespace quillmark::MediaExporter {

namespace {

// Clamps a stored size into int range, so a negative value gives 0 and one above INT_MAX gives
// INT_MAX.
int pixels(std::int64_t stored) {
    return static_cast<int>(std::clamp<std::int64_t>(stored, 0, std::numeric_limits<int>::max()));
}

// Rounds to the nearest 1/600 s. For example, 1.2345 s becomes 740.7, rounds to 741, and returns
// 1.235.
double atTimescale600(double seconds) {
    return std::round(seconds * 600) / 600;
}

// hardware_concurrency may report 0; the clamp then still gives 2 workers, and never more than 8.
std::size_t workerCount() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 8);
}

} // namespace

StillSources::StillSources(const PackExportRun& run, FrameGenerator& frames)
    : run_(run), frames_(frames), lookahead_(2 * workerCount()), workers_(workerCount()) {}

StillSources::~StillSources() = default;

std::optional<StillSource> StillSources::take(std::size_t index) {
    // Only a bounded number of pictures wait in memory ahead of the export.
    const std::size_t end = std::min(run_.stills.size(), index + lookahead_);
    // submitted_ only grows, so each index is submitted once. With lookahead 8, take(0) submits 0
    // to 7 and take(1) submits just 8.
    for (; submitted_ < end; ++submitted_)
        workers_.submit([this, next = submitted_] { return find(next); });
    return workers_.takeNext();
}

void StillSources::DecoderTurn::take() {
    if (taken_)
        return;
    // The workers take the stills in list order, so every still before this
    // one is already with a worker and will pass its turn on.
    std::unique_lock lock(sources_.mutex_);
    // The predicate guards against spurious wakeups; the wait returns only once every earlier
    // still has passed.
    sources_.turnChanged_.wait(lock, [this] { return sources_.turn_ == index_; });
    taken_ = true;
}

void StillSources::DecoderTurn::pass() {
    if (passed_)
        return;
    // Taking first keeps turn_ in list order: a still that never used the decoder still waits for
    // its predecessors before advancing the count.
    take();
    {
        const std::lock_guard lock(sources_.mutex_);
        ++sources_.turn_;
    }
    passed_ = true;
    sources_.turnChanged_.notify_all();
}

std::optional<StillSource> StillSources::find(std::size_t index) {
    // The turn's destructor passes it on every early return or exception, so later stills are
    // never left waiting.
    DecoderTurn turn(*this, index);
    const CandidateFrame& still = run_.stills[index];
    const int width = pixels(run_.project.sourceWidth);
    const int height = pixels(run_.project.sourceHeight);
    const double asked = atTimescale600(still.timestamp);

    // A saved full still is used first. A preview-sized one is skipped, and so is one whose file
    // is the rescued file, which is only the last resort.
    if (auto saved = StillPixels::bestStill(still, width, height);
        saved && !saved->isPreview && saved->path != still.rescuedPath)
        return StillSource{std::move(saved->image), asked, true, false};

    std::optional<QImage> frame;
    double shown = asked;
    if (run_.hasVideoTrack) {
        turn.take();
        // shown starts at the rounded asked time and is the time reported for a frame from the
        // master.
        frame = copyFrame(frames_, run_.readableMaster, still.timestamp, shown);
    }
    // The next still may use the decoder while this one's copy is stored.
    turn.pass();
    if (frame && !frame->isNull()) {
        StillPixels::storeFullStill(*frame, still.thumbnailPath, width, height);
        return StillSource{std::move(*frame), shown, false, false};
    }
    if (run_.hasVideoTrack) {
        // A fresh grab is kept only when it is full resolution, and it is stored as the still's
        // full still.
        if (auto grab = StillPixels::grabFrame(run_.readableMaster, still.timestamp, 0, 0);
            grab && StillPixels::isFullResolution(grab->width(), grab->height(), width, height)) {
            StillPixels::storeFullStill(*grab, still.thumbnailPath, width, height);
            return StillSource{std::move(*grab), asked, false, false};
        }
    }
    // The rescued file is the last resort and is marked as both saved and rescued, so no upscale
    // or creative copy is made from it.
    if (still.hasRescuedFile()) {
        if (auto rescued = StillPixels::image(still.rescuedPath))
            return StillSource{std::move(*rescued), asked, true, true};
    }
    return std::nullopt;
}

} // namespace quillmark::MediaExporter
