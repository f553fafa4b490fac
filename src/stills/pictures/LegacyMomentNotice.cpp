/*
 * Measures a project's clips one file at a time and returns the notice only when every clip that
 * could be measured is small and silent. measure copies the video measurement into a Measurement.
 * measureClips skips blank or missing paths, checks the stop token before each file and then
 * judges all the measurements together.
 */
#include "stills/pictures/LegacyMomentNotice.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/foundation/Text.h"
#include "stills/pictures/VideoSizes.h"

namespace fs = std::filesystem;

namespace quillmark::LegacyMomentNotice {

std::optional<Measurement> measure(const std::string& path) {
    const auto measured = StillPixels::measureVideo(path);
    if (!measured)
        return std::nullopt;
    return Measurement{measured->size.width, measured->size.height, measured->hasAudio};
}

std::optional<std::string> measureClips(const std::vector<std::string>& paths, bool enabled,
                                        std::stop_token stop) {
    if (!enabled)
        return std::nullopt;
    std::vector<Measurement> measured;
    for (const std::string& path : paths) {
        // A stop gives none rather than a verdict on the clips measured so far.
        if (stop.stop_requested())
            return std::nullopt;
        const std::string file = trimmed(path);
        std::error_code error;
        if (file.empty() || !fs::exists(file, error))
            continue;
        if (auto measurement = measure(file))
            measured.push_back(*measurement);
    }
    const bool allSmallAndSilent = std::all_of(measured.begin(), measured.end(), [](const Measurement& m) {
        return m.width > 1 && m.height > 1 && !m.hasAudio && std::max(m.width, m.height) <= 720;
    });
    // all_of holds for an empty list, so the empty check is what keeps a project with no
    // measurable clip from getting the notice.
    if (measured.empty() || !allSmallAndSilent)
        return std::nullopt;
    return "These clips are the old small silent files. Open the converted film to recut them.";
}

} // namespace quillmark::LegacyMomentNotice
