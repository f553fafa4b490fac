#pragma once

// One beat of the lyric and action timeline: a stretch of the master in which
// one kind of visual action holds.

#include <string>
#include <vector>

#include "model/VisualAction.h"
#include "platform/foundation/JsonCoding.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

// The timeline is a list of beats in time order, built and replaced as a whole.
struct ActionBeat {
    Uuid id = Uuid::random(); // fixed when the beat is made
    double start = 0;         // seconds
    double duration = 0;      // seconds
    VisualAction action = VisualAction::establishing;
    std::string label;      // display line: action title, then the lyric or "No lyric on this beat"
    std::string transcript; // texts of the overlapping transcript lines, space-joined
    double audioEnergy = 0; // 0…1, mean energy of the overlapping energy windows
    std::vector<Uuid> linkedFrameIDs;
    std::vector<Uuid> linkedMotionIDs;

    // The beat's span as "mm:ss.ss–mm:ss.ss"; minutes are not wrapped into hours.
    std::string rangeLabel() const;

    bool operator==(const ActionBeat&) const = default;
};

void to_json(Json& json, const ActionBeat& beat);
void from_json(const Json& json, ActionBeat& beat);

} // namespace quillmark
