#include "platform/foundation/ParallelFor.h"

#include <opencv2/core.hpp>

namespace quillmark {

void parallelFor(int begin, int end, const std::function<void(int first, int last)>& body) {
    if (end <= begin)
        return;
    // OpenCV's pool is the one the scaler and the network already use: one
    // pool sized to the machine, and nested loops run serially inside it.
    cv::parallel_for_(cv::Range(begin, end), [&](const cv::Range& range) { body(range.start, range.end); });
}

} // namespace quillmark
