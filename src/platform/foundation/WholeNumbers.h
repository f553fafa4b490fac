#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quillmark {

// The whole part of a real toward zero, held inside the 64-bit range so that
// a damaged time can never overflow the conversion; NaN gives 0.
inline std::int64_t saturatingWholePart(double value) {
    if (std::isnan(value))
        return 0;
    constexpr double limit = 9.2e18;
    if (value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

} // namespace quillmark
