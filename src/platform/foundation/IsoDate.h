#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

using Date = std::chrono::system_clock::time_point;

// "2026-12-13T18:32:17Z": UTC, whole seconds (a fraction is dropped).
std::string formatISO8601(Date date);

// Reads "YYYY-MM-DDTHH:MM:SS" followed by "Z" or a "+HH:MM"/"-HH:MM" offset;
// a fraction of a second is accepted and dropped.
std::optional<Date> parseISO8601(std::string_view text);

// A date cut to whole seconds, as it reads back after being stored.
Date wholeSeconds(Date date);

} // namespace quillmark
