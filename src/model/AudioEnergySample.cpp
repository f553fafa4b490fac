/*
 * Codes an energy window as a JSON object; reading needs all three of start, duration and energy.
 */
#include "model/AudioEnergySample.h"

namespace quillmark {

void to_json(Json& json, const AudioEnergySample& sample) {
    json = Json{{"start", sample.start}, {"duration", sample.duration}, {"energy", sample.energy}};
}

void from_json(const Json& json, AudioEnergySample& sample) {
    sample.start = required<double>(json, "start");
    sample.duration = required<double>(json, "duration");
    sample.energy = required<double>(json, "energy");
}

} // namespace quillmark
