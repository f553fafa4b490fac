/*
 * Reads one output line into a Reading by regex. The first percentage sets the fraction. A
 * slash-separated number pair becomes byte counts when either side has a k, m or g unit, or media
 * seconds when neither does. A line with neither returns none.
 */
#include "analysis/audio/StemProgressParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>

namespace quillmark::DemucsProgressParser {

namespace {

// Digits with an optional fractional part, read in the C locale.
std::optional<double> decimal(const std::string& text) {
    double value = 0;
    // from_chars ignores the locale and must consume the whole text, so leftover characters or an
    // infinity reject the number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// The pattern is compiled on every call, and a bad pattern returns none instead of throwing.
std::optional<std::vector<std::string>> captures(const std::string& pattern, std::string_view line) {
    std::regex expression;
    try {
        expression = std::regex(pattern);
    } catch (const std::regex_error&) {
        return std::nullopt;
    }
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(line.begin(), line.end(), match, expression))
        return std::nullopt;
    std::vector<std::string> groups;
    for (std::size_t i = 1; i < match.size(); ++i)
        groups.push_back(match[i].matched ? match[i].str() : std::string());
    return groups;
}

std::optional<std::int64_t> byteCount(double number, std::string_view unit) {
    double multiplier = 1;
    if (unit == "k" || unit == "K")
        multiplier = 1e3;
    else if (unit == "m" || unit == "M")
        multiplier = 1e6;
    else if (unit == "g" || unit == "G")
        multiplier = 1e9;
    // Rounds before the range check: 1.5 with k gives 1500, and 0.0004 with k gives 0.
    const double scaled = std::round(number * multiplier);
    // The ±9.2e18 bound keeps the cast inside the int64 range.
    if (!std::isfinite(scaled) || scaled >= 9.2e18 || scaled <= -9.2e18)
        return std::nullopt;
    return static_cast<std::int64_t>(scaled);
}

std::optional<Reading> parse(std::string_view line) {
    std::optional<double> fraction;
    // Only the first percentage counts, and 150% clamps to 1.
    if (auto percent = captures(R"((\d+(?:\.\d+)?)%)", line))
        if (auto number = decimal(percent->at(0)))
            fraction = std::clamp(*number / 100.0, 0.0, 1.0);

    Reading reading;
    bool paired = false;
    // For example, "12.3M/80.2M" gives 12300000 of 80200000 bytes, and "58.5/128.7" gives media
    // seconds.
    if (auto pair = captures(R"((\d+(?:\.\d+)?)([kKmMgG])?\s*/\s*(\d+(?:\.\d+)?)([kKmMgG])?)", line)) {
        const auto a = decimal(pair->at(0));
        const auto b = decimal(pair->at(2));
        const std::string& unitA = pair->at(1);
        const std::string& unitB = pair->at(3);
        // A zero or unreadable total discards the pair.
        if (a && b && *b > 0) {
            // One unit is enough to mark bytes; the unitless side is scaled by 1, so "500/2M"
            // reads 500 of 2000000 bytes.
            if (!unitA.empty() || !unitB.empty()) {
                const auto done = byteCount(*a, unitA);
                const auto total = byteCount(*b, unitB);
                if (done && total) {
                    reading.bytesDone = done;
                    reading.bytesTotal = total;
                    paired = true;
                }
            } else {
                reading.mediaCurrent = a;
                reading.mediaTotal = b;
                paired = true;
            }
        }
    }
    if (!paired && !fraction)
        return std::nullopt;
    reading.fraction = fraction;
    return reading;
}

} // namespace quillmark::DemucsProgressParser
