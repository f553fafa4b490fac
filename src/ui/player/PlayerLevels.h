#pragma once

// The level rules of the player: how a level is held to 0...1, which level
// the player gets, and what a new master level does to the mute. Pure.

#include <optional>

#include "model/Preferences.h"

namespace quillmark {

// A level at or below this is silence: the player is muted.
inline constexpr float silentLevel = 0.0001f;

// `level` held to 0...1; a level that is not finite is 0.
float clampedLevel(float level);
double clampedLevel(double level);

// The level the player plays at. With the master gain: 0 while the master is
// muted or the file is known to have no audible track (unknown counts as
// audible), else the master level. Without it: 0 while the clip is muted,
// else the clip volume.
float effectiveLevel(bool usesMasterGain, const MasterTransportAudio& transport, bool clipMuted,
                     float clipVolume);

// The master record after the user sets the level to `level`: the level
// held to 0...1; a level above 0 unmutes, a level of 0 keeps the old mute.
MasterTransportAudio withTransportLevel(const MasterTransportAudio& transport, float level);

} // namespace quillmark
