/*
 * Tests LegacyMomentNotice, which measures each clip's size and whether it has sound. When it is
 * enabled, it returns the notice only if at least one clip can be measured and every measurable
 * clip is small and silent. The clips are encoded with ffmpeg, so the test needs it and leaves
 * early without it.
 */
#include "stills/pictures/LegacyMomentNotice.h"

#include <gtest/gtest.h>

#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using namespace test;

const char* notice = "These clips are the old small silent files. Open the converted film to recut them.";

TEST(LegacyMomentNotice, OnlySmallSilentClipsGiveTheNotice) {
    QM_REQUIRE_FFMPEG();
    TempDir dir;
    const auto silent = [&](const char* name, int width, int height) {
        return makeMedia(dir.path(), name, args({testPicture(0.4, width, height), {"-c:v", "libx264"}}))
            .string();
    };
    const std::string a = silent("a.mp4", 640, 360), b = silent("b.mp4", 640, 360),
                      c = silent("c.mp4", 640, 360);
    const std::string large = silent("large.mp4", 1280, 720);
    const std::string voiced = makeMedia(dir.path(), "voiced.mp4",
                                         args({testPicture(0.4, 640, 360),
                                               testTone(0.4),
                                               {"-c:v", "libx264", "-c:a", "aac", "-shortest"}}))
                                   .string();
    const std::string broken = writeTextFile(dir.path() / "broken.mp4", "not a movie").string();

    // A measurement holds the width, the height and whether there is sound, shown here on the 640
    // x 360 clip with a tone.
    EXPECT_EQ(LegacyMomentNotice::measure(voiced), (LegacyMomentNotice::Measurement{640, 360, true}));
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        bool enabled;
        bool expectNotice;
    };
    // Paths are trimmed, so the padded c still counts. A 1280 x 720 clip or one with sound cancels
    // the notice. Broken, missing and blank paths are skipped, but if no clip can be measured
    // there is no notice.
    const Case cases[] = {
        {"three small silent clips", {a, b, " " + c + "\n"}, true, true},
        {"not enabled", {a, b, c}, false, false},
        {"one with sound", {a, b, voiced}, true, false},
        {"one of 1280 x 720", {a, b, large}, true, false},
        {"unmeasurable and missing clips do not count", {a, broken, "/nowhere/x.mp4", ""}, true, true},
        {"no measurable clip", {broken, "/nowhere/x.mp4"}, true, false},
    };
    for (const Case& c : cases) {
        const auto result = LegacyMomentNotice::measureClips(c.paths, c.enabled);
        EXPECT_EQ(result.has_value(), c.expectNotice) << c.name;
        if (result) {
            EXPECT_EQ(*result, notice);
        }
    }
}

} // namespace
} // namespace quillmark
