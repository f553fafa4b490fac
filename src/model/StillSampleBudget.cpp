#include "model/StillSampleBudget.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

int stillSampleBudget(double duration, double perSecond) {
    // Written so that a duration or rate that is not a number counts as the
    // smallest value and an infinite duration as the longest range.
    const double seconds = duration > 0.0 ? duration : 0.0;
    const double rate = perSecond > 1.0 ? std::min(perSecond, 12.0) : 1.0;
    const double count = std::floor(rate * seconds);
    if (!(count >= 1.0))
        return 1;
    if (count < 15.0)
        return static_cast<int>(count);
    return seconds >= 8.0 ? static_cast<int>(std::min(count, 20.0)) : 15;
}

} // namespace quillmark
