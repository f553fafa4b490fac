/*
 * Assigns decode times by buffering samples. push queues each sample until the window is full.
 * measureDelay then fixes the reorder delay once from that first window. After that, settle gives
 * out the smallest unused presentation time minus the delay.
 */
#include "ingest/DecodeTimeline.h"

#include <algorithm>

namespace quillmark {

void DecodeTimeline::measureDelay() {
    // A multiset iterates in rising order, so sorted[i] is the i-th smallest presentation time.
    // For example, pending 20, 0, 10 with sorted 0, 10, 20 gives a delay of max(-20, 10, 10) = 10.
    std::vector<std::int64_t> sorted(unused_.begin(), unused_.end());
    std::int64_t delay = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i)
        delay = std::max(delay, sorted[i] - pending_[i].presentation);
    delay_ = delay;
}

void DecodeTimeline::settle(std::vector<TimedSample>& out) {
    TimedSample sample = pending_.front();
    pending_.pop_front();
    std::int64_t decode = *unused_.begin() - *delay_;
    unused_.erase(unused_.begin());
    if (lastDecode_ && decode <= *lastDecode_)
        decode = *lastDecode_ + 1;
    sample.decode = decode;
    sample.presentation = std::max(sample.presentation, decode);
    lastDecode_ = decode;
    out.push_back(sample);
}

std::vector<TimedSample> DecodeTimeline::push(std::int64_t presentation) {
    pending_.push_back({next_++, presentation, 0});
    unused_.insert(presentation);
    std::vector<TimedSample> out;
    if (!delay_) {
        if (pending_.size() < window_)
            return out;
        measureDelay();
    }
    while (pending_.size() > window_)
        settle(out);
    return out;
}

std::vector<TimedSample> DecodeTimeline::finish() {
    std::vector<TimedSample> out;
    if (!delay_ && !pending_.empty())
        measureDelay();
    while (!pending_.empty())
        settle(out);
    return out;
}

} // namespace quillmark
