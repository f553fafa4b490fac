#include "model/ActionBeat.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/foundation/RawValues.h"

namespace quillmark {

namespace {

// Whole minutes (toward zero) and the remaining seconds with their fraction.
// A time that is not finite, or too large for whole minutes, reads as 0 rather
// than overflowing the conversion.
std::string minutesAndSeconds(double seconds) {
    constexpr double largest = static_cast<double>(std::numeric_limits<long long>::max() / 2);
    if (!std::isfinite(seconds) || std::fabs(seconds) > largest)
        seconds = 0;
    const long long minutes = static_cast<long long>(std::trunc(seconds)) / 60;
    return fmt::format("{:02d}:{:05.2f}", minutes, std::fmod(seconds, 60.0));
}

} // namespace

std::string ActionBeat::rangeLabel() const {
    return minutesAndSeconds(start) + "\u2013" + minutesAndSeconds(start + duration);
}

void to_json(Json& json, const ActionBeat& beat) {
    json = Json{{"id", beat.id},
                {"start", beat.start},
                {"duration", beat.duration},
                {"action", beat.action},
                {"label", beat.label},
                {"transcript", beat.transcript},
                {"audioEnergy", beat.audioEnergy},
                {"linkedFrameIDs", beat.linkedFrameIDs},
                {"linkedMotionIDs", beat.linkedMotionIDs}};
}

void from_json(const Json& json, ActionBeat& beat) {
    beat.id = required<Uuid>(json, "id");
    beat.start = required<double>(json, "start");
    beat.duration = required<double>(json, "duration");
    beat.action = required<VisualAction>(json, "action");
    beat.label = required<std::string>(json, "label");
    beat.transcript = required<std::string>(json, "transcript");
    beat.audioEnergy = required<double>(json, "audioEnergy");
    beat.linkedFrameIDs = required<std::vector<Uuid>>(json, "linkedFrameIDs");
    beat.linkedMotionIDs = required<std::vector<Uuid>>(json, "linkedMotionIDs");
}

} // namespace quillmark
