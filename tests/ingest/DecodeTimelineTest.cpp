/*
 * Tests DecodeTimeline, which takes presentation times in decode order through push and then
 * finish, and hands back timed samples with decode times added. The run helper feeds a whole list
 * and gathers every sample. expectValid checks what every result must hold: indices counting from
 * zero, decode at or before presentation, and decode times strictly rising.
 */
#include "ingest/DecodeTimeline.h"

#include <gtest/gtest.h>

namespace quillmark {
namespace {

// Samples come back both from push and from finish, so the samples that finish releases must be
// appended too, or the counts come up short.
std::vector<TimedSample> run(const std::vector<std::int64_t>& presentations, std::size_t window = 16) {
    DecodeTimeline timeline(window);
    std::vector<TimedSample> all;
    for (auto time : presentations)
        for (const auto& sample : timeline.push(time))
            all.push_back(sample);
    for (const auto& sample : timeline.finish())
        all.push_back(sample);
    return all;
}

void expectValid(const std::vector<TimedSample>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].index, i);
        EXPECT_LE(samples[i].decode, samples[i].presentation) << i;
        if (i > 0) {
            // Strict rise: two samples may never share a decode time.
            EXPECT_GT(samples[i].decode, samples[i - 1].decode) << i;
        }
    }
}

TEST(DecodeTimeline, KeepsPresentationTimesAndMakesDecodeTimesRise) {
    struct Case {
        std::string label;
        std::vector<std::int64_t> presentations; // in decode order
        std::size_t window;
        std::vector<std::int64_t> expectedPresentations;
        std::int64_t firstDecode;
    };
    // The first decode time goes negative by the reordering depth. One B-frame gives -40 (one
    // 40-tick step) and the pyramid gives -80, so an early frame shown before its decode slot
    // still has decode ≤ presentation.
    const Case cases[] = {
        {"no reordering", {0, 40, 80, 120}, 16, {0, 40, 80, 120}, 0},
        {"one B-frame", {0, 80, 40, 160, 120}, 16, {0, 80, 40, 160, 120}, -40},
        {"B-pyramid",
         {0, 160, 80, 40, 120, 320, 240, 200, 280},
         16,
         {0, 160, 80, 40, 120, 320, 240, 200, 280},
         -80},
        {"a window just deep enough",
         {0, 80, 40, 160, 120, 240, 200},
         3,
         {0, 80, 40, 160, 120, 240, 200},
         -40},
        // A repeated time is the one presentation moved: one tick after its twin.
        {"repeated time", {0, 40, 40, 80}, 16, {0, 40, 41, 80}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto samples = run(c.presentations, c.window);
        ASSERT_EQ(samples.size(), c.presentations.size());
        expectValid(samples);
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_EQ(samples[i].presentation, c.expectedPresentations[i]) << i;
        EXPECT_EQ(samples.front().decode, c.firstDecode);
    }
}

TEST(DecodeTimeline, StaysValidWhenReorderingGoesDeeperThanTheStart) {
    // The first frames show no reordering; a later group reorders three deep.
    const auto samples = run({0, 40, 80, 240, 120, 160, 200, 280}, 1);
    ASSERT_EQ(samples.size(), 8u);
    expectValid(samples);
    // No input gives no samples, and finish on an empty timeline must not invent one.
    EXPECT_TRUE(run({}).empty());
}

} // namespace
} // namespace quillmark
