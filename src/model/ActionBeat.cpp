/*
 * Codes an action beat as a JSON object with one key per member, and labels its span. from_json
 * reads every key through required, so all nine must be present, and it writes into the beat
 * member by member as it goes.
 */
#include "model/ActionBeat.h"

#include "model/MotionCandidate.h"
#include "platform/foundation/RawValues.h"

namespace quillmark {

std::string ActionBeat::rangeLabel() const {
    // The span text comes from timeRangeLabel, so beats and anything else labelled there format
    // alike.
    return timeRangeLabel(start, duration);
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
