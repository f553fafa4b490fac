/*
 * Sums each stage's wall and thread CPU nanoseconds in atomic counters. StageTimer objects read
 * both clocks when made and add the differences when destroyed. A timer given a null record reads
 * no clock.
 */
#include "social/ComposerStageTimes.h"

#include <time.h>

namespace quillmark::SocialComposer {

namespace {

// Measures CPU time of the calling thread only, so a StageTimer must end on the thread that
// started it for its CPU figure to mean anything.
std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The enum's position is the array slot, so the enumerators must stay in step with
// kComposerStageCount.
std::size_t index(ComposerStage stage) {
    return static_cast<std::size_t>(stage);
}

} // namespace

std::string_view stageName(ComposerStage stage) {
    switch (stage) {
    case ComposerStage::decode:
        return "decode";
    case ComposerStage::framing:
        return "framing";
    case ComposerStage::look:
        return "look";
    case ComposerStage::caption:
        return "caption";
    case ComposerStage::encode:
        return "encode";
    case ComposerStage::mux:
        return "mux";
    }
    return "";
}

void ComposerStageTimes::add(ComposerStage stage, std::chrono::nanoseconds wall,
                             std::chrono::nanoseconds cpu) {
    // Relaxed increments are enough because each counter is an independent total; timers on
    // several threads add into the same slot.
    wall_[index(stage)].fetch_add(wall.count(), std::memory_order_relaxed);
    cpu_[index(stage)].fetch_add(cpu.count(), std::memory_order_relaxed);
}

double ComposerStageTimes::wallSeconds(ComposerStage stage) const {
    // Converts nanoseconds to seconds; e.g. 1500000000 reads as 1.5.
    return static_cast<double>(wall_[index(stage)].load()) * 1e-9;
}

double ComposerStageTimes::cpuSeconds(ComposerStage stage) const {
    return static_cast<double>(cpu_[index(stage)].load()) * 1e-9;
}

StageTimer::StageTimer(ComposerStageTimes* times, ComposerStage stage) : times_(times), stage_(stage) {
    if (times_ == nullptr)
        return;
    wallStart_ = std::chrono::steady_clock::now();
    cpuStart_ = threadCpuTime();
}

StageTimer::~StageTimer() {
    if (times_ == nullptr)
        return;
    times_->add(stage_, std::chrono::steady_clock::now() - wallStart_, threadCpuTime() - cpuStart_);
}

} // namespace quillmark::SocialComposer
