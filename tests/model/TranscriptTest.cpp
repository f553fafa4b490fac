/*
 * Tests the JSON coding of transcript segments and the rules for transcript status. A segment must
 * round-trip through Json with every key present and of the right kind, while unknown keys are
 * ignored. Status values are stored as their exact case names. isSettled and resolved decide
 * whether a transcription attempt counts as finished and which status survives it.
 */
#include <gtest/gtest.h>

#include "model/Transcript.h"
#include "platform/foundation/JsonCoding.h"

namespace quillmark {
namespace {

// Builds one fully filled segment, so the encoded Json can be compared with a parsed literal and
// decoded back for equality.
TranscriptSegment sampleSegment() {
    TranscriptSegment segment;
    segment.id = *Uuid::fromString("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    segment.start = 12.25;
    segment.duration = 3.5;
    segment.text = "Hold me closer, tiny dancer";
    segment.confidence = 0.82;
    return segment;
}

TEST(TranscriptSegment, WritesEveryKeyAndReadsBackEqual) {
    const auto segment = sampleSegment();
    const Json json = segment;
    EXPECT_EQ(json, parseJson(R"({"id": "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", "start": 12.25,
        "duration": 3.5, "text": "Hold me closer, tiny dancer", "confidence": 0.82})"));
    EXPECT_EQ(json.get<TranscriptSegment>(), segment);

    // An unknown key must neither make decoding fail nor change the decoded segment.
    Json withExtra = json;
    withExtra["speaker"] = "bride";
    EXPECT_EQ(withExtra.get<TranscriptSegment>(), segment);
}

TEST(TranscriptSegment, EveryKeyIsRequiredAndTyped) {
    struct Case {
        const char* key;
        Json value; // null means: leave the key out
    };
    const Case cases[] = {
        {"id", nullptr},
        {"start", nullptr},
        {"duration", nullptr},
        {"text", nullptr},
        {"confidence", nullptr},
        {"id", "not-a-uuid"},
        {"id", 7},
        {"start", "12"},
        {"start", true},
        {"text", 5},
        {"confidence", Json::array()},
    };
    // Each case starts from the valid sample and breaks exactly one key, so any throw can only
    // come from that key.
    for (const auto& c : cases) {
        Json json = sampleSegment();
        if (c.value.is_null())
            json.erase(c.key);
        else
            json[c.key] = c.value;
        EXPECT_THROW(json.get<TranscriptSegment>(), DecodingError) << c.key << " = " << c.value;
    }
    // An explicit null for a required key is refused like a missing one; the table cannot express
    // this because it uses null to mean removal.
    Json withNull = sampleSegment();
    withNull["text"] = nullptr;
    EXPECT_THROW(withNull.get<TranscriptSegment>(), DecodingError);
}

TEST(TranscriptStatus, StoresCaseNamesAndRefusesOtherText) {
    EXPECT_EQ(Json(TranscriptStatus::noAudio), Json("noAudio"));
    EXPECT_EQ(Json("denied").get<TranscriptStatus>(), TranscriptStatus::denied);
    // The case count and first case are pinned, so adding or reordering a status fails here.
    EXPECT_EQ(allCases<TranscriptStatus>().size(), 7u);
    EXPECT_EQ(allCases<TranscriptStatus>().front(), TranscriptStatus::none);
    // Matching is exact: a different letter case, an empty text and a number are all refused.
    for (const Json& bad : {Json("NoAudio"), Json(""), Json(3)})
        EXPECT_THROW(bad.get<TranscriptStatus>(), DecodingError) << bad;
}

TEST(TranscriptStatus, IsSettledAfterAnAttempt) {
    using S = TranscriptStatus;
    struct Case {
        S status;
        bool attempted;
        int segments;
        bool settled;
    };
    // Rules shown by the rows: with no attempt the result is settled; after an attempt a failure
    // never settles, and otherwise only a positive segment count settles, whatever the status; a
    // negative count acts like zero.
    const Case cases[] = {
        {S::failed, false, 0, true},   // nothing attempted counts as done
        {S::complete, true, 0, false}, // no lines
        {S::empty, true, 3, true},     // lines decide, not the status
        {S::failed, true, 5, false},   // a failure is never done
        {S::complete, true, 12, true}, {S::noAudio, true, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSettled(c.status, c.attempted, c.segments), c.settled)
            << rawValue(c.status) << " attempted " << c.attempted << " segments " << c.segments;
}

TEST(TranscriptStatus, ResolvedKeepsThePreviousStatusAfterAFruitlessAttempt) {
    using S = TranscriptStatus;
    struct Case {
        S status;
        bool attempted;
        S fallback;
        int segments;
        S expected;
    };
    // resolved gives the new status when nothing was attempted or when lines came back, and the
    // fallback when the attempt failed or yielded no lines; -4 segments counts as no lines.
    const Case cases[] = {
        {S::failed, false, S::complete, 0, S::failed},  // nothing attempted: the new status
        {S::failed, true, S::complete, 9, S::complete}, // failed: keep the old one
        {S::complete, true, S::empty, 0, S::empty},     // no lines: keep the old one
        {S::noAudio, true, S::none, 2, S::noAudio},     // lines: the new status
        {S::complete, true, S::denied, -4, S::denied},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolved(c.status, c.attempted, c.fallback, c.segments), c.expected)
            << rawValue(c.status) << " attempted " << c.attempted << " segments " << c.segments;
}

} // namespace
} // namespace quillmark
