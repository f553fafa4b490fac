#pragma once

// Decode times for compressed pictures that arrive in decode order with their
// presentation times (as Matroska stores them). Every presentation time is
// kept; decode times are the presentation times in rising order, moved back by
// the reorder delay seen at the start, and made strictly increasing by one
// tick where needed. Only when a stream reorders deeper than that delay, or
// repeats a presentation time, is a presentation time raised to its decode
// time, since no decode time may follow its presentation.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <vector>

namespace quillmark {

struct TimedSample {
    std::size_t index = 0; // order of arrival
    std::int64_t presentation = 0;
    std::int64_t decode = 0;
    bool operator==(const TimedSample&) const = default;
};

class DecodeTimeline {
  public:
    // `window`: how many later samples are looked at before a decode time is given.
    explicit DecodeTimeline(std::size_t window = 16) : window_(window) {}

    // Adds the next sample; returns the samples whose times are now settled, in arrival order.
    std::vector<TimedSample> push(std::int64_t presentation);
    // Settles every remaining sample.
    std::vector<TimedSample> finish();

  private:
    void settle(std::vector<TimedSample>& out);
    void measureDelay();

    std::size_t window_;
    std::size_t next_ = 0;
    std::deque<TimedSample> pending_;
    std::multiset<std::int64_t> unused_;
    std::optional<std::int64_t> delay_;
    std::optional<std::int64_t> lastDecode_;
};

} // namespace quillmark
