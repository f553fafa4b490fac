#pragma once

// Reads how far Demucs has come out of one line of its output: a percentage,
// a byte pair such as "12.3M/80.2M" or a media-time pair such as "58.5/128.7".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark::DemucsProgressParser {

// Either the two byte fields or the two media fields are present, never both;
// a fraction can come with either or alone.
struct Reading {
    std::optional<double> fraction;
    std::optional<std::int64_t> bytesDone;
    std::optional<std::int64_t> bytesTotal;
    std::optional<double> mediaCurrent;
    std::optional<double> mediaTotal;
    bool operator==(const Reading&) const = default;
};

// None when the line says nothing about progress.
std::optional<Reading> parse(std::string_view line);

// The texts of capture groups 1… of the first match (empty for a group that
// took no part); none when the pattern does not compile or nothing matches.
std::optional<std::vector<std::string>> captures(const std::string& pattern, std::string_view line);

// The number times 1000 for "k", 10^6 for "m", 10^9 for "g" (either case),
// 1 otherwise, rounded; none when it does not fit 64 bits.
std::optional<std::int64_t> byteCount(double number, std::string_view unit);

} // namespace quillmark::DemucsProgressParser
