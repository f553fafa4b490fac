/*
 * Runs each window of grabbed pictures through two bounded FIFO stages. Every picture is measured
 * as a pool task, and the oldest window is chosen on the caller's thread once its measurements are
 * in. The chosen grab is then finished on the pool and taken back in window order. A stop request
 * surfaces as Cancelled from checkStop, both on the caller's thread and inside the tasks.
 */
#include "analysis/frames/ScoringPipeline.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/foundation/Cancelled.h"

namespace quillmark {

namespace {

// Decoded pictures the waiting windows may hold at most, in bytes.
constexpr double heldPictureBudget = 768.0 * 1024 * 1024;
// Pictures held per window (the probes) plus the one being finished.
constexpr double picturesPerWindow = 4;

} // namespace

ScoringPipeline::ScoringPipeline(Steps steps, std::size_t depth, std::stop_token stop)
    : steps_(std::move(steps)), depth_(std::max<std::size_t>(depth, 1)), stop_(std::move(stop)) {}

ScoringPipeline::~ScoringPipeline() = default;

// Worked example: at 1920×1080 one window holds 4 × 1.5 × 1920 × 1080 = 12,441,600 bytes, so 64
// fit the 768 MiB budget and the clamp gives workers + 2. At 7680×4320 only 4 fit. The floor of 2
// holds even when one window alone exceeds the budget.
std::size_t ScoringPipeline::depthFor(int width, int height) {
    const auto workers = static_cast<std::size_t>(analysisWorkerCount());
    // Decoded planes of 4:2:0 video take 1.5 bytes a pixel.
    const double windowBytes = picturesPerWindow * 1.5 * std::max(width, 1) * std::max(height, 1);
    const auto fitting = static_cast<std::size_t>(heldPictureBudget / windowBytes);
    return std::clamp<std::size_t>(fitting, 2, workers + 2);
}

void ScoringPipeline::add(double requested, std::vector<GrabbedPicture> pictures) {
    checkStop(stop_);
    Window window{requested, {}};
    for (GrabbedPicture& picture : pictures)
        window.measured.push_back(tasks_.start([picture = std::move(picture), stop = stop_] {
            checkStop(stop);
            return MediaAnalyzer::measuredGrab(picture);
        }));
    measuring_.push_back(std::move(window));
    while (measuring_.size() > depth_)
        chooseFront();
    // This drains only what is already done without blocking; the next loop then blocks on the
    // oldest finish, so a full finishing queue stalls add.
    takeReady();
    while (finishing_.size() > depth_)
        takeFront();
}

void ScoringPipeline::flush() {
    while (!measuring_.empty())
        chooseFront();
    while (!finishing_.empty())
        takeFront();
}

void ScoringPipeline::chooseFront() {
    Window window = std::move(measuring_.front());
    measuring_.pop_front();
    std::vector<ScoredGrab> measured;
    // get blocks until that picture is measured and rethrows what its task threw; a picture with
    // no measurement is left out.
    for (auto& future : window.measured)
        if (std::optional<ScoredGrab> grab = future.get())
            measured.push_back(std::move(*grab));
    checkStop(stop_);
    std::optional<ScoredGrab> chosen = steps_.choose(window.requested, std::move(measured));
    // A window with nothing chosen adds no finishing task and so nothing is taken for it.
    if (!chosen)
        return;
    // The task reaches steps_ through this; tasks_ is the last member, so its tasks are waited for
    // before steps_ goes.
    finishing_.push_back(tasks_.start([this, grab = std::move(*chosen)] {
        checkStop(stop_);
        return steps_.finish(grab);
    }));
}

void ScoringPipeline::takeFront() {
    std::future<AnalyzedFrame> front = std::move(finishing_.front());
    finishing_.pop_front();
    AnalyzedFrame finished = front.get();
    checkStop(stop_);
    steps_.take(std::move(finished));
}

void ScoringPipeline::takeReady() {
    // A zero wait only polls, so results are taken in order and taking stops at the first one
    // still running, even when later ones are done.
    while (!finishing_.empty() &&
           finishing_.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        takeFront();
}

} // namespace quillmark
