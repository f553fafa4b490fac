#pragma once

// The stems stage's status line: a snapshot folded from the split's signals,
// a key that moves when visible progress moves, and the line itself with its
// "looks stuck" warning.

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/audio/StemSplitSignal.h"

namespace quillmark::StemSplitStatus {

struct Snapshot {
    std::optional<double> fraction;
    std::optional<std::int64_t> bytesDone;
    std::optional<std::int64_t> bytesTotal;
    std::optional<double> mediaCurrent;
    std::optional<double> mediaTotal;
    std::string note;        // the last phase note
    double elapsed = 0;      // seconds since the stage started (set by the job's clock)
    double sinceAdvance = 0; // seconds since the progress key last changed (set by the job's clock)
    bool operator==(const Snapshot&) const = default;

    // Folds one signal in; never touches the two times.
    void apply(const StemSplitSignal& signal);
    // "bytes/200000#whole media seconds#percent", "-" for an absent part.
    std::string progressKey() const;
};

std::string message(const Snapshot& snapshot);

// A byte count in decimal units: "9999 B", "12 KB", "80 MB", "2.0 GB".
std::string byteText(std::int64_t count);

} // namespace quillmark::StemSplitStatus
