#pragma once

// One window of a song's energy map.

#include "platform/foundation/JsonCoding.h"

namespace quillmark {

// Samples have no identity; the map is a list of windows in time order.
struct AudioEnergySample {
    double start = 0;    // seconds
    double duration = 0; // seconds
    double energy = 0;   // 0…1, relative to the loudest window of the song

    bool operator==(const AudioEnergySample&) const = default;
};

void to_json(Json& json, const AudioEnergySample& sample);
void from_json(const Json& json, AudioEnergySample& sample);

} // namespace quillmark
