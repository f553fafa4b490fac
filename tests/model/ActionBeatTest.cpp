/*
 * Tests ActionBeat's time-range label and its JSON form: every key is written with the action
 * stored by its title, a trip through text gives an equal beat, and decoding fails on any missing
 * key or mistyped value.
 */
#include <utility>

#include <gtest/gtest.h>

#include "model/ActionBeat.h"

namespace quillmark {
namespace {

// Every field differs from its default, and the frame IDs are listed out of order so that order
// keeping shows up.
ActionBeat sampleBeat() {
    ActionBeat beat;
    beat.id = *Uuid::fromString("11111111-2222-4333-8444-555555555555");
    beat.start = 75.5;
    beat.duration = 4.25;
    beat.action = VisualAction::faceCloseup;
    beat.label = "Face close-up · “Tiny dancer”";
    beat.transcript = "Tiny dancer";
    beat.audioEnergy = 0.75;
    beat.linkedFrameIDs = {*Uuid::fromString("FFFFFFFF-0000-4000-8000-000000000002"),
                           *Uuid::fromString("FFFFFFFF-0000-4000-8000-000000000001")};
    beat.linkedMotionIDs = {*Uuid::fromString("EEEEEEEE-0000-4000-8000-000000000001")};
    return beat;
}

TEST(ActionBeat, RangeLabel) {
    struct Case {
        double start, duration;
        const char* label;
    };
    const Case cases[] = {
        {75.5, 4.25, "01:15.50–01:19.75"},
        {0, 0, "00:00.00–00:00.00"},
        {3600, 61, "60:00.00–61:01.00"}, // minutes are not wrapped into hours
        {59.5, 0.5, "00:59.50–01:00.00"},
    };
    // The label joins start and start + duration as MM:SS.ss with an en dash; 59.5 + 0.5 = 60
    // carries into "01:00.00", and 3600 + 61 = 3661 gives "61:01.00".
    for (const auto& c : cases) {
        ActionBeat beat;
        beat.start = c.start;
        beat.duration = c.duration;
        EXPECT_EQ(beat.rangeLabel(), c.label) << c.start << " + " << c.duration;
    }
}

TEST(ActionBeat, WritesEveryKeyAndReadsBackEqual) {
    const auto beat = sampleBeat();
    const Json json = beat;
    // The action is written as its title, "Face close-up", not as the case name.
    EXPECT_EQ(json, parseJson(R"({
        "id": "11111111-2222-4333-8444-555555555555", "start": 75.5, "duration": 4.25,
        "action": "Face close-up", "label": "Face close-up · “Tiny dancer”", "transcript": "Tiny dancer",
        "audioEnergy": 0.75,
        "linkedFrameIDs": ["FFFFFFFF-0000-4000-8000-000000000002", "FFFFFFFF-0000-4000-8000-000000000001"],
        "linkedMotionIDs": ["EEEEEEEE-0000-4000-8000-000000000001"]})"));
    // Equal after a trip through text, id lists in their order.
    EXPECT_EQ(parseJson(encodePretty(json)).get<ActionBeat>(), beat);

    auto reordered = beat;
    std::swap(reordered.linkedFrameIDs[0], reordered.linkedFrameIDs[1]);
    // Swapping the two frame IDs breaks equality, so ID lists compare in order, not as sets.
    EXPECT_NE(reordered, beat);
}

TEST(ActionBeat, EveryKeyIsRequiredAndTyped) {
    struct Case {
        const char* key;
        Json value; // null means: leave the key out
    };
    const Case cases[] = {
        {"id", nullptr},
        {"start", nullptr},
        {"duration", nullptr},
        {"action", nullptr},
        {"label", nullptr},
        {"transcript", nullptr},
        {"audioEnergy", nullptr},
        {"linkedFrameIDs", nullptr},
        {"linkedMotionIDs", nullptr},
        {"action", "Dance"},
        {"action", "faceCloseup"},
        {"linkedFrameIDs", Json::array({"not-a-uuid"})},
        {"linkedMotionIDs", "EEEEEEEE-0000-4000-8000-000000000001"},
        {"audioEnergy", "0.5"},
        {"label", 3},
    };
    // Each case starts from a valid beat and changes one key; the case name "faceCloseup", a
    // numeric string or a lone ID in place of a list must fail like a missing key.
    for (const auto& c : cases) {
        Json json = sampleBeat();
        if (c.value.is_null())
            json.erase(c.key);
        else
            json[c.key] = c.value;
        EXPECT_THROW(json.get<ActionBeat>(), DecodingError) << c.key << " = " << c.value;
    }
}

} // namespace
} // namespace quillmark
