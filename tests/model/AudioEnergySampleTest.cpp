/*
 * Tests that an AudioEnergySample writes start, duration and energy as JSON numbers, reads back
 * equal, and fails to decode when a key is missing, mistyped or the value is an array.
 */
#include <gtest/gtest.h>

#include "model/AudioEnergySample.h"

namespace quillmark {
namespace {

TEST(AudioEnergySample, RoundTripsAndRequiresEveryKey) {
    const AudioEnergySample sample{.start = 4.75, .duration = 0.25, .energy = 0.6};
    const Json json = sample;
    EXPECT_EQ(json, parseJson(R"({"start": 4.75, "duration": 0.25, "energy": 0.6})"));
    EXPECT_EQ(json.get<AudioEnergySample>(), sample);

    for (const char* key : {"start", "duration", "energy"}) {
        Json missing = json;
        missing.erase(key);
        EXPECT_THROW(missing.get<AudioEnergySample>(), DecodingError) << key;
        Json wrongType = json;
        // A numeric string is refused, so numbers are never parsed out of text.
        wrongType[key] = "0.5";
        EXPECT_THROW(wrongType.get<AudioEnergySample>(), DecodingError) << key;
    }
    EXPECT_THROW(Json::array({1, 2, 3}).get<AudioEnergySample>(), DecodingError);
}

} // namespace
} // namespace quillmark
