/*
 * Maps whether the clip is playing to the play button's symbol, help and accessible name, and a
 * volume to one of three speaker symbols.
 */
#include "ui/player/ClipTransportRules.h"

namespace quillmark {

ClipPlayButtonFace clipPlayButtonFace(bool active) {
    if (active)
        return {"pause.fill", "Pause", "Pause clip"};
    return {"play.fill", "Play", "Play clip"};
}

std::string clipVolumeSymbol(double volume) {
    if (volume <= 0.001)
        return "speaker.slash.fill";
    if (volume < 0.34)
        return "speaker.wave.1.fill";
    return "speaker.wave.2.fill";
}

} // namespace quillmark
