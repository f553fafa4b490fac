/*
 * Pure helpers that clamp levels to 0...1 and pick the player's level from either the master
 * transport record or the clip's own mute and volume.
 */
#include "ui/player/PlayerLevels.h"

#include <algorithm>
#include <cmath>

namespace quillmark {

float clampedLevel(float level) {
    return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
}

double clampedLevel(double level) {
    return std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0.0;
}

float effectiveLevel(bool usesMasterGain, const MasterTransportAudio& transport, bool clipMuted,
                     float clipVolume) {
    if (usesMasterGain) {
        if (transport.muted || transport.hasAudibleTrack == false)
            return 0.0f;
        return clampedLevel(transport.level);
    }
    return clipMuted ? 0.0f : clampedLevel(clipVolume);
}

MasterTransportAudio withTransportLevel(const MasterTransportAudio& transport, float level) {
    MasterTransportAudio next = transport;
    next.level = clampedLevel(level);
    // The old mute survives only at level 0: setting 0.5 unmutes, while setting 0 keeps whatever
    // mute was there.
    next.muted = transport.muted && next.level <= 0.0f;
    return next;
}

} // namespace quillmark
