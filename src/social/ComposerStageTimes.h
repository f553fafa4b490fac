#pragma once

// Where a render of a vertical spends its time, for the benchmark: each
// stage's wall time and the CPU time of the threads that ran it, summed over
// those threads. The decoder's and encoder's own threads (libavcodec's frame
// threads, libx264's) belong to no stage. A render given no record reads no
// clock.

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
    void add(ComposerStage stage, std::chrono::nanoseconds wall, std::chrono::nanoseconds cpu);
    double wallSeconds(ComposerStage stage) const;
    double cpuSeconds(ComposerStage stage) const;

  private:
    std::array<std::atomic<std::int64_t>, kComposerStageCount> wall_{};
    std::array<std::atomic<std::int64_t>, kComposerStageCount> cpu_{};
};

// Adds the time from its making to its end to `stage` of `times`, when
// there is a record.
class StageTimer {
  public:
    StageTimer(ComposerStageTimes* times, ComposerStage stage);
    ~StageTimer();
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

  private:
    ComposerStageTimes* times_;
    ComposerStage stage_;
    std::chrono::steady_clock::time_point wallStart_;
    std::chrono::nanoseconds cpuStart_{};
};

} // namespace quillmark::SocialComposer
