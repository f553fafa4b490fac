#pragma once

// Where a render of a vertical spends its time, for the benchmark: each
// stage's wall time summed over the threads that ran it. A render given no
// record reads no clock.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmark::SocialComposer {

enum class ComposerStage {
    decode,  // reading source pictures, in order
    framing, // finding the subject, converting the framed area, scaling it into the encoder picture
    look,    // the colour grade
    caption, // drawing lines and laying them over pictures
    encode,  // handing pictures to the encoder and draining it
    mux,     // the song's range to AAC beside the copied picture
};
inline constexpr std::size_t kComposerStageCount = 6;

std::string_view stageName(ComposerStage stage);

class ComposerStageTimes {
  public:
    void add(ComposerStage stage, std::chrono::steady_clock::duration spent) {
        nanoseconds_[static_cast<std::size_t>(stage)].fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count(), std::memory_order_relaxed);
    }
    double seconds(ComposerStage stage) const {
        return static_cast<double>(nanoseconds_[static_cast<std::size_t>(stage)].load()) * 1e-9;
    }

  private:
    std::array<std::atomic<std::int64_t>, kComposerStageCount> nanoseconds_{};
};

// Adds the time from its making to its end to `stage` of `times`, when
// there is a record.
class StageTimer {
  public:
    StageTimer(ComposerStageTimes* times, ComposerStage stage) : times_(times), stage_(stage) {
        if (times_ != nullptr)
            start_ = std::chrono::steady_clock::now();
    }
    ~StageTimer() {
        if (times_ != nullptr)
            times_->add(stage_, std::chrono::steady_clock::now() - start_);
    }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

  private:
    ComposerStageTimes* times_;
    ComposerStage stage_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace quillmark::SocialComposer
