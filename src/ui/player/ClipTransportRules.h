#pragma once

// What the clip transport bar shows, worked out from the shared session's
// state: the play button's face while its clip plays or not, and the
// speaker mark of the volume.

#include <string>

namespace quillmark {

struct ClipPlayButtonFace {
    std::string symbol;
    std::string help;
    std::string accessibleName;

    bool operator==(const ClipPlayButtonFace&) const = default;
};
ClipPlayButtonFace clipPlayButtonFace(bool active);

// "speaker.slash.fill" at 0.001 or less, "speaker.wave.1.fill" below 0.34,
// else "speaker.wave.2.fill".
std::string clipVolumeSymbol(double volume);

} // namespace quillmark
