#pragma once

// Whether a project's clips are still the old small silent files, which the
// timeline points out so the studio recuts them from the converted film.

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace quillmark::LegacyMomentNotice {

struct Measurement {
    int width = 0;
    int height = 0;
    bool hasAudio = false;
    bool operator==(const Measurement&) const = default;
};

// The display size and whether the file has a sound track; none when the
// file cannot be opened, has no video track or a side below 2.
std::optional<Measurement> measure(const std::string& path);

// "These clips are the old small silent files. …" when at least one existing
// clip measures and every measured clip is silent with a longer side of at
// most 720 px; none otherwise, or when not enabled. Measures one file after
// another; slow, so run it off the main thread. A stop ends it with none.
std::optional<std::string> measureClips(const std::vector<std::string>& paths, bool enabled,
                                        std::stop_token stop = {});

} // namespace quillmark::LegacyMomentNotice
