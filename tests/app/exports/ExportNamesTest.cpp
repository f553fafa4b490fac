/*
 * Pure tests of the naming and status text helpers used by the export actions. They need no model
 * or files, only projects built in memory. Each test runs a table of cases through one helper and
 * compares the exact string it returns: clip file names, clip request flags and status texts,
 * suggested still names, the choice of a still at a time, and the names of saved versions.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "app/actions/ClipExport.h"
#include "app/actions/SocialSizesExport.h"
#include "app/actions/StillExport.h"
#include "app/actions/StillVersionExport.h"

namespace quillmark {
namespace {

// Every clip lasts 4 s, so only the start varies between cases.
MotionCandidate clipAt(double start) {
    MotionCandidate motion;
    motion.start = start;
    motion.duration = 4;
    return motion;
}

QuillmarkProject titled(const std::string& artist, const std::string& song = {}) {
    QuillmarkProject project;
    project.artist = artist;
    project.song = song;
    return project;
}

// The table shows the rules. The slug is lower-cased with accents folded, "&" and punctuation are
// dropped, spaces become hyphens and "_" is kept. Only the outer hyphens are trimmed, so "Café &
// Co" gives "cafe--co". An empty artist falls back to the song, and nothing usable gives "clip".
// The start shows as minutes-seconds without hours (3725 s gives 62-05), and a negative start
// gives 00-00. A single social kind adds its suffix, GIF alone ends in .gif, and any mix gives a
// plain .mp4.
TEST(ClipExportNames, SlugTimeAndEndingFollowThePlan) {
    const auto tiktok = ClipExportKind::social(SocialFormat::tiktok);
    struct Case {
        std::string artist, song;
        double start;
        ClipExportKindSet kinds;
        std::string expected;
    } cases[] = {
        {"Café & Co", "", 83.4, {ClipExportKind::sourceMP4()}, "cafe--co-motion-01-23.mp4"},
        {"Café & Co", "", 83.4, {tiktok}, "cafe--co-motion-01-23-tiktok-reels-shorts.mp4"},
        {"Nova", "", 5, {ClipExportKind::gif()}, "nova-motion-00-05.gif"},
        {"Nova", "", 5, {ClipExportKind::gif(), ClipExportKind::sourceMP4()}, "nova-motion-00-05.mp4"},
        {"Nova", "", 5, {tiktok, ClipExportKind::social(SocialFormat::igStory)}, "nova-motion-00-05.mp4"},
        {"", "Ünïcode Song", 0, {ClipExportKind::sourceMP4()}, "unicode-song-motion-00-00.mp4"},
        {"?!*", "", 0, {ClipExportKind::sourceMP4()}, "clip-motion-00-00.mp4"},
        {"a_b c", "", 3725, {ClipExportKind::sourceMP4()}, "a_b-c-motion-62-05.mp4"},
        {"--Ünï---Zoë--", "", -3, {ClipExportKind::sourceMP4()}, "uni--zoe-motion-00-00.mp4"},
    };
    for (const Case& c : cases) {
        const QuillmarkProject project = titled(c.artist, c.song);
        const MotionCandidate motion = clipAt(c.start);
        EXPECT_EQ(clipFileName(&project, motion, ClipExportPlan(motion, c.kinds)), c.expected) << c.artist;
    }
    // No project and no plan: the "clip" slug and .mp4, with 61 s shown as 01-01.
    EXPECT_EQ(clipFileName(nullptr, clipAt(61), std::nullopt), "clip-motion-01-01.mp4");
}

TEST(ClipExportNames, RequestFlagsAndTexts) {
    QuillmarkProject project = titled("Nova");
    const MotionCandidate motion = clipAt(2);
    // sourceOnly and gifOnly are set only when the set holds just that one kind. The writing text
    // then follows from those flags.
    const auto only = clipExportRequest(project, motion, {ClipExportKind::sourceMP4()}, {}, {});
    EXPECT_TRUE(only.sourceOnly);
    EXPECT_FALSE(only.gifOnly);
    EXPECT_EQ(clipWritingText(only), "Writing high-resolution clip");
    const auto both =
        clipExportRequest(project, motion, {ClipExportKind::sourceMP4(), ClipExportKind::gif()}, {}, {});
    EXPECT_FALSE(both.sourceOnly);
    EXPECT_EQ(clipWritingText(both), "Writing selected clip formats");
    EXPECT_TRUE(clipExportRequest(project, motion, {ClipExportKind::gif()}, {}, {}).gifOnly);

    // Zero or one file reads as a single saved clip. Three files are counted and placed next to
    // the chosen name.
    EXPECT_EQ(clipSavedText(0, "/x/a.mp4"), "Clip saved to a.mp4.");
    EXPECT_EQ(clipSavedText(1, "/x/a.mp4"), "Clip saved to a.mp4.");
    EXPECT_EQ(clipSavedText(3, "/x/a.mp4"), "Saved 3 clip files next to a.mp4.");
    // A trailing slash still yields the folder's own name, "Sizes".
    EXPECT_EQ(socialSizesSavedText(0, "/x/Sizes/"), "Saved 0 social sizes in Sizes.");
}

// Times read as 1m05s, or 1h02m05s above an hour. The crops read auto, 1x1 and source. MetalFX and
// Lanczos double 1920x1080 to 3840x2160, and a square original is 1080x1080. Without a project the
// slug is "still" and there is no size, unless a written size is given, and a written size always
// wins.
TEST(StillExportNames, SuggestedNamesCarryTimeCropEngineAndSize) {
    QuillmarkProject nova = titled("Nova");
    nova.sourceWidth = 1920;
    nova.sourceHeight = 1080;
    struct Case {
        const QuillmarkProject* project;
        bool png;
        StillUpscale engine;
        FrameCropMode crop;
        double seconds;
        std::string expected;
        std::optional<FrameCropSize> written = std::nullopt;
    } cases[] = {
        {&nova, false, StillUpscale::metalFX, FrameCropMode::autoCrop, 65.4,
         "nova-1m05s-auto-metalfx-3840x2160.jpg"},
        {&nova, true, StillUpscale::original, FrameCropMode::square, 65.4,
         "nova-1m05s-1x1-original-1080x1080.png"},
        {&nova, false, StillUpscale::lanczos, FrameCropMode::source, 3725,
         "nova-1h02m05s-source-lanczos-3840x2160.jpg"},
        {nullptr, false, StillUpscale::original, FrameCropMode::source, 5, "still-0m05s-source-original.jpg"},
        // The size of a picture already written wins over the master's.
        {&nova, false, StillUpscale::metalFX, FrameCropMode::autoCrop, 65.4,
         "nova-1m05s-auto-metalfx-3000x1688.jpg", FrameCropSize{3000, 1688}},
        {nullptr, true, StillUpscale::lanczos, FrameCropMode::source, 5,
         "still-0m05s-source-lanczos-800x600.png", FrameCropSize{800, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(suggestedStillName(c.project, c.png, c.engine, c.crop, c.seconds, c.written), c.expected);
}

TEST(StillExportNames, StillAtATimePrefersTheFocus) {
    CandidateFrame a, b, c;
    a.timestamp = 1.0;
    b.timestamp = 2.05;
    c.timestamp = 2.0;
    const std::vector<CandidateFrame> frames{a, b, c};
    // b, at 2.05 s, lies within the tolerance of 2.0 and comes before c in the list, so it is
    // chosen over c's exact match.
    EXPECT_EQ(stillFrame(frames, std::nullopt, 2.0)->id, b.id) << "the first within 0.08 s, in list order";
    EXPECT_EQ(stillFrame(frames, std::nullopt, 1.08), std::nullopt) << "0.08 s away does not count";
    EXPECT_EQ(stillFrame(frames, a.id, 2.0)->id, a.id) << "the focus wins whatever the time";
    // A focus that names no frame falls back to the time, and 1.0 s finds a.
    EXPECT_EQ(stillFrame(frames, Uuid::random(), 1.0)->id, a.id);
    // NaN gives 0, and 3 is held to 1.
    EXPECT_EQ(clampedIntensity(std::nan("")), 0);
    EXPECT_EQ(clampedIntensity(3), 1);
}

// The label depends on the kind. Local has no label but names its engine. Original on a hero still
// reads "hero", saved reads "saved", and creative reads "creative" with no engine. All of them
// take the version's 3840x2160 and the extension of the still format passed in.
TEST(StillVersionNames, LabelAndEngineByKind) {
    QuillmarkProject nova = titled("Nova");
    nova.sourceWidth = 1920;
    nova.sourceHeight = 1080;
    CandidateFrame hero;
    hero.timestamp = 65.4;
    hero.isHero = true;
    using Kind = StillPixels::FinishedExport::Kind;
    const auto version = [](Kind kind, StillUpscale engine) {
        StillPixels::FinishedExport made;
        made.kind = kind;
        made.engine = engine;
        made.width = 3840;
        made.height = 2160;
        return made;
    };
    struct Case {
        Kind kind;
        StillUpscale engine;
        std::string expected;
    } cases[] = {
        {Kind::local, StillUpscale::metalFX, "nova-1m05s-auto-metalfx-3840x2160.jpg"},
        {Kind::original, StillUpscale::original, "nova-hero-1m05s-auto-original-3840x2160.jpg"},
        {Kind::saved, StillUpscale::original, "nova-saved-1m05s-auto-original-3840x2160.jpg"},
        {Kind::creative, StillUpscale::original, "nova-creative-1m05s-auto-3840x2160.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(savedVersionName(nova, version(c.kind, c.engine), hero, StillFormat::jpeg), c.expected);
    hero.isHero = false;
    // Once the still is not a hero, an original loses its "hero" label, and PNG sets the
    // extension.
    EXPECT_EQ(savedVersionName(nova, version(Kind::original, StillUpscale::original), hero, StillFormat::png),
              "nova-1m05s-auto-original-3840x2160.png");
    EXPECT_EQ(creativeUpscaleName(nova, hero, StillFormat::jpeg, 3840, 2160),
              "nova-creative-1m05s-auto-3840x2160.jpg");
}

} // namespace
} // namespace quillmark
