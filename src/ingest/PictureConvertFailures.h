#pragma once

// The memory of failed picture conversions (copy or encode) per master file
// state, kept in the user defaults under "quillmark.pictureConvertFailures"
// as a dictionary from the master's cache key to a count, and seeded from the
// failure log. Every read-change-write is serialised within the process, so
// preparations of different masters never lose each other's counts.

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmark::PictureConvertFailures {

inline constexpr std::string_view defaultsKey = "quillmark.pictureConvertFailures";

// The failure-log steps of a failed picture conversion: the master
// preparation records its failures under them and the count below reads them.
inline constexpr std::string_view remuxStep = "remux";
inline constexpr std::string_view reencodeStep = "reencode";

// The stored count of `key` when above 0; otherwise the number (0, 1 or 2) of
// "remux" and "reencode" lines of the failure log whose path field names
// exactly `master`, stored when above 0.
int priorCount(const std::string& key, const std::filesystem::path& master);

// Adds one failure to `key`; returns the new count.
int record(const std::string& key);

// Forgets the count of `key`.
void clear(const std::string& key);

// The number of failure-log lines, at most 2, of the steps "remux" or
// "reencode" whose path field is `pathField` (as the log writes it, with "~"
// for the home folder).
int countLoggedFailures(std::string_view logText, std::string_view pathField);

} // namespace quillmark::PictureConvertFailures
