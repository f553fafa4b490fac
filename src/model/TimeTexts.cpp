/*
 * Formats a media time as minutes and seconds, rounding through the printed decimal text.
 */
#include "model/TimeTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include <fmt/format.h>

namespace quillmark {

std::string minutesSecondsText(double seconds, int decimals) {
    if (!std::isfinite(seconds))
        seconds = 0;
    // The decimal text is rounded exactly as printing would round it.
    const std::string rounded = fmt::format("{:.{}f}", std::fabs(seconds), decimals);
    // With 0 decimals the text has no point, so `find` gives npos, which is clamped to the end,
    // and `substr` adds nothing.
    const std::size_t point = std::min(rounded.find('.'), rounded.size());
    std::uint64_t whole = 0;
    // A whole part too large for 64 bits fails to parse and is pinned to the largest value.
    if (std::from_chars(rounded.data(), rounded.data() + point, whole).ec != std::errc{})
        whole = std::numeric_limits<std::uint64_t>::max();
    // -0.0004 at 3 decimals rounds to "0.000", which has no nonzero digit, so it reads "00:00.000"
    // without a sign.
    const bool negative = seconds < 0 && rounded.find_first_not_of("0.") != std::string::npos;
    return fmt::format("{}{:02d}:{:02d}{}", negative ? "-" : "", whole / 60, whole % 60,
                       rounded.substr(point));
}

} // namespace quillmark
