/*
 * Checks MotionCandidate, a clip range with its reason, tags, people and caption settings. The
 * tests cover which JSON keys it requires and what the optional ones fall back to, the
 * minutes-and-seconds range label, and how the clip and GIF paths are resolved against files on
 * disk. minimalMotion() holds only the required keys, so each test can remove or change one of
 * them.
 */
#include <gtest/gtest.h>

#include "model/MotionCandidate.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

Json minimalMotion() {
    return Json{{"id", "0F2C5A52-5D0B-4E4C-9A55-1E8C1C2B9D11"},
                {"start", 65.25},
                {"duration", 3},
                {"score", 0.8},
                {"isSelected", false},
                {"reason", "Chorus peak"}};
}

TEST(MotionCandidate, ReadsFallbacksAndRoundTrips) {
    // With every optional key absent, the result has empty strings and lists, false flags and the
    // grotesk caption font.
    MotionCandidate motion = minimalMotion().get<MotionCandidate>();
    // The JSON integer 3 reads as the double 3.0.
    EXPECT_EQ(motion.duration, 3.0);
    EXPECT_EQ(motion.reason, "Chorus peak");
    EXPECT_EQ(motion.lyric, "");
    EXPECT_EQ(motion.filePath, "");
    EXPECT_TRUE(motion.tags.empty() && motion.personIDs.empty());
    EXPECT_FALSE(motion.isFresh);
    EXPECT_FALSE(motion.includeLyrics);
    EXPECT_EQ(motion.captionFont, CaptionFont::grotesk);

    motion.lyric = "Under the lights";
    motion.filePath = "/tmp/clip.mp4";
    motion.tags = {"dance"};
    motion.personIDs = {Uuid::random()};
    motion.isFresh = true;
    motion.includeLyrics = true;
    motion.captionFont = CaptionFont::serif;
    // With every field set, the encoding has thirteen keys. It still reads back equal after a
    // pretty-printed text round trip.
    const Json json = motion;
    EXPECT_EQ(json.size(), 13u);
    // The font is written as its display name, not as the enumerator's name.
    EXPECT_EQ(json["captionFont"], "New York");
    EXPECT_EQ(parseJson(encodePretty(json)).get<MotionCandidate>(), motion);
}

TEST(MotionCandidate, RejectsMissingRequiredKeysAndUnknownFonts) {
    for (const char* key : {"id", "start", "duration", "score", "isSelected", "reason"}) {
        Json json = minimalMotion();
        json.erase(key);
        EXPECT_THROW(json.get<MotionCandidate>(), DecodingError) << key;
    }
    // The font is read by display name too, so enumerator spellings and an empty string throw.
    for (const char* font : {"serif", "grotesk", ""}) {
        Json json = minimalMotion();
        json["captionFont"] = font;
        EXPECT_THROW(json.get<MotionCandidate>(), DecodingError) << font;
    }
}

// The label reads minutes:seconds.hundredths for the start and for start plus duration. Minutes
// run past 59 instead of rolling into hours: 3599.99 + 0.02 = 3600.01 gives 60:00.01. Rounding
// carries into the minutes: 119.996 gives 02:00.00.
TEST(MotionCandidate, RangeLabel) {
    struct Case {
        double start, duration;
        const char* text;
    };
    for (const Case& c : {Case{65.25, 3, "01:05.25–01:08.25"}, Case{0, 0, "00:00.00–00:00.00"},
                          Case{119.5, 1, "01:59.50–02:00.50"}, Case{3599.99, 0.02, "59:59.99–60:00.01"},
                          Case{119.996, 0, "02:00.00–02:00.00"}}) {
        MotionCandidate motion;
        motion.start = c.start;
        motion.duration = c.duration;
        EXPECT_EQ(motion.rangeLabel(), c.text) << c.start;
        // The free function must agree with the member for every row.
        EXPECT_EQ(timeRangeLabel(c.start, c.duration), c.text);
    }
}

// existingFileURL needs the path to name an existing file, so an empty path, a missing file or a
// folder all give none. gifURL needs an existing clip plus a .gif with the same stem beside it, so
// "gone.gif" alone does not count.
TEST(MotionCandidate, FileUrlsNeedFilesOnDisk) {
    test::TempDir dir;
    const auto clip = test::writeTextFile(dir.path() / "A.mp4", "clip");
    struct Case {
        const char* name;
        std::string filePath;
        bool withGif;
        bool hasClip, hasGif;
    };
    for (const Case& c : {
             Case{"no path", "", true, false, false},
             Case{"clip without gif", clip.string(), false, true, false},
             Case{"clip with gif", clip.string(), true, true, true},
             Case{"missing clip beside a gif", (dir.path() / "gone.mp4").string(), true, false, false},
             Case{"folder is no clip", dir.path().string(), true, false, false},
         }) {
        // The GIFs are cleared before each case so one case's files cannot leak into the next.
        // std::filesystem::remove returns false for a missing file instead of throwing.
        std::filesystem::remove(dir.path() / "A.gif");
        std::filesystem::remove(dir.path() / "gone.gif");
        if (c.withGif) {
            test::writeTextFile(dir.path() / "A.gif", "gif");
            test::writeTextFile(dir.path() / "gone.gif", "gif");
        }
        MotionCandidate motion;
        motion.filePath = c.filePath;
        EXPECT_EQ(motion.existingFileURL().has_value(), c.hasClip) << c.name;
        EXPECT_EQ(motion.gifURL().has_value(), c.hasGif) << c.name;
        if (c.hasClip) {
            EXPECT_EQ(*motion.existingFileURL(), clip) << c.name;
        }
        if (c.hasGif) {
            EXPECT_EQ(*motion.gifURL(), dir.path() / "A.gif") << c.name;
        }
    }
}

} // namespace
} // namespace quillmark
