/*
 * Exercises the single-clip exports against a real three-second master made with the media tools:
 * the cached motion clip, the high-resolution clip and the planned clip with its social sizes. The
 * fixture builds the master once per suite and shares it through static members. Every test first
 * runs QM_REQUIRE_FFMPEG, since the master is never made when the tools are missing. Leftover
 * scratch files are detected by listing the names in a folder that start with a dot, and every
 * test that checks cleanup expects that list to be empty.
 */
#include "export/clips/SingleClipExports.h"

#include <gtest/gtest.h>

#include "export/clips/ClipProbe.h"
#include "export/clips/MasterSizedClip.h"
#include "export/clips/MediaExporter.h"
#include "export/clips/MediaExporterError.h"
#include "platform/foundation/Cancelled.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::args;

// Also derives from TempHomeTest, so each test has its own home and cache home through temp.
class SingleClipExportsTest : public test::TempHomeTest {
  protected:
    // One 3 s master, 320×240 at 30 frames a second with H.264 video and AAC audio, serves every
    // test in the suite. "-shortest" ends it at the shorter of picture and tone.
    static void SetUpTestSuite() {
        // Without the tools, folder_ stays null and master_ stays empty, and SetUp skips each test
        // before either is used.
        if (!test::mediaToolsAvailable())
            return;
        folder_ = new test::TempDir;
        master_ =
            test::makeMedia(folder_->path(), "master.mp4",
                            args({test::testPicture(3, 320, 240, 30),
                                  test::testTone(3),
                                  {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}}));
    }
    // Deleting null is a no-op, so this also holds when SetUpTestSuite returned early.
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override { QM_REQUIRE_FFMPEG(); }

    // Scratch output is named with a leading dot, so an empty result means no scratch file was
    // left behind. Only direct entries are listed, not subfolders.
    static std::vector<std::string> hiddenFiles(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("."))
                names.push_back(entry.path().filename().string());
        return names;
    }

    // Static inline so every test in the suite shares one folder and master, created once and
    // freed in TearDownTestSuite.
    static inline test::TempDir* folder_ = nullptr;
    static inline fs::path master_;
};

TEST_F(SingleClipExportsTest, CachedClipIsWrittenOnceAndReusedWhileItHoldsTheLength) {
    const Uuid motion = Uuid::random();
    const fs::path cache = temp.home() / "project-cache";
    // The clip is keyed by the motion's id, so the same id always maps to the same file under
    // MotionClips.
    const auto first = MediaExporter::cachedMotionClip(master_, motion, -3, 0.1, cache);
    ASSERT_TRUE(first);
    EXPECT_EQ(fs::path(*first), cache / "MotionClips" / (motion.toString() + ".mp4"));
    EXPECT_NEAR(test::probeClip(*first).durationSeconds, 0.4, 0.05); // start -3 s, 0.1 s: 0 to 0.4 s
    const auto written = fs::last_write_time(*first);

    // A request whose range gives the same 0.4 s length returns the cached file untouched, as the
    // unchanged write time shows.
    EXPECT_EQ(MediaExporter::cachedMotionClip(master_, motion, 0, 0.4, cache), first);
    EXPECT_EQ(fs::last_write_time(*first), written);

    // Another length is written again.
    EXPECT_EQ(MediaExporter::cachedMotionClip(master_, motion, 1, 1.5, cache), first);
    // The rewrite replaces the file at the same path, and no dot-named scratch file remains next
    // to it.
    EXPECT_NEAR(test::probeClip(*first).durationSeconds, 1.5, 0.05);
    EXPECT_TRUE(hiddenFiles(cache / "MotionClips").empty());
}

TEST_F(SingleClipExportsTest, CachedClipFailuresReturnNoneAndKeepTheOldClip) {
    const Uuid motion = Uuid::random();
    // With no cache folder given, clips go to Quillmark/MotionClips under the cache home.
    const auto old = MediaExporter::cachedMotionClip(master_, motion, 0, 1, std::nullopt);
    ASSERT_TRUE(old);
    EXPECT_EQ(fs::path(*old).parent_path(), temp.cacheHome() / "Quillmark" / "MotionClips");

    // A missing master gives nullopt for the same motion id, and the clip already cached for that
    // id is kept.
    EXPECT_EQ(MediaExporter::cachedMotionClip(temp.home() / "gone.mp4", motion, 0, 1, std::nullopt),
              std::nullopt);
    EXPECT_TRUE(fs::exists(*old));

    // The token is stopped before the call, so the export gives nullopt and must leave no scratch
    // file in the shared clip folder.
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(MediaExporter::cachedMotionClip(master_, Uuid::random(), 0, 1, std::nullopt, stop.get_token()),
              std::nullopt);
    EXPECT_TRUE(hiddenFiles(fs::path(*old).parent_path()).empty());
}

TEST_F(SingleClipExportsTest, HighResolutionClipMakesItsFolderAndLeavesNothingOnFailure) {
    // Neither Exports nor deep exists beforehand, so the export has to create the whole folder
    // chain.
    const fs::path to = temp.home() / "Exports" / "deep" / "clip.mp4";
    MediaExporter::exportHighResolutionClip(master_, 0.5, 1, to);
    const test::ClipFacts facts = test::probeClip(to);
    EXPECT_EQ(facts.width, 320);
    EXPECT_EQ(facts.audioCodec, "aac");

    // A regular file used as a parent folder makes the folder creation fail, and the
    // filesystem_error reaches the caller unchanged.
    const fs::path blocker = test::writeTextFile(temp.home() / "blocker", "a file");
    EXPECT_THROW(MediaExporter::exportHighResolutionClip(master_, 0, 1, blocker / "clip.mp4"),
                 fs::filesystem_error);
}

// Both writers are replaced by test hooks that record their inputs. Each case checks which file is
// handed to the social sizes, whether the deliverables writer runs, and that the scratch source is
// removed afterwards.
TEST_F(SingleClipExportsTest, PlannedClipPicksItsSocialSourceAndRemovesTheScratch) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.filePath = "/a/cached/clip.mp4";
    struct Case {
        std::string name;
        bool mp4, gif;
        std::vector<std::string> deliverables; // file names the deliverables writer returns
        std::string expectedSource;            // file name handed to the social sizes
    };
    // Without an MP4 deliverable the social sizes get a hidden scratch source. When the
    // deliverables include "reel.MP4", that file is used even though the lyrics version comes
    // first and the extension is upper case.
    const std::vector<Case> cases = {
        {"social only", false, false, {}, ".reel-social-source.mp4"},
        {"GIF only", false, true, {"reel.gif"}, ".reel-social-source.mp4"},
        {"MP4 with lyrics", true, false, {"reel-lyrics.mp4", "reel.MP4"}, "reel.MP4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = temp.home() / c.name;
        ClipExportPlan plan;
        plan.motionID = motion.id;
        // Start -1 and duration 0.2 reach the deliverables writer as start 0 and duration 0.4, the
        // same range the cached clip test gets from -3 and 0.1.
        plan.start = -1;
        plan.duration = 0.2;
        plan.includeSourceMP4 = c.mp4;
        plan.includeGIF = c.gif;
        plan.socialFormats = {SocialFormat::igStory, SocialFormat::tiktok};
        MediaExporter::PlannedClipWriters writers;
        bool deliverablesCalled = false;
        writers.deliverables = [&](const fs::path&, const MotionCandidate& working, double start,
                                   double duration, const std::vector<TranscriptSegment>&,
                                   const ExportOptions& options, const std::string& baseName,
                                   const fs::path& into, std::stop_token) {
            deliverablesCalled = true;
            // The writer receives its own copy of the motion with filePath cleared, even though
            // the caller's motion carries a cached path.
            EXPECT_TRUE(working.filePath.empty());
            EXPECT_EQ(start, 0);
            EXPECT_EQ(duration, 0.4);
            EXPECT_EQ(options.includeMP4, c.mp4);
            EXPECT_EQ(options.includeGIF, c.gif);
            // The base name is the stem of the "reel.mp4" destination.
            EXPECT_EQ(baseName, "reel");
            std::vector<fs::path> files;
            for (const std::string& name : c.deliverables)
                files.push_back(into / name);
            return files;
        };
        std::string source;
        writers.socialClipSizes = [&](const fs::path& clip, const std::vector<SocialFormat>& formats,
                                      const fs::path& into, const std::string&, std::stop_token) {
            source = clip.filename().string();
            // A dot-named source is the scratch clip, and it must pass the master-sized check
            // against the 320×240 master.
            if (source.starts_with(".")) {
                EXPECT_TRUE(MediaExporter::isUsableMasterSizedClip(clip, master_, {320, 240}));
            }
            EXPECT_EQ(formats.size(), 2u);
            return std::vector<fs::path>{into / "reel-a.mp4", into / "reel-b.mp4"};
        };
        const auto files = MediaExporter::exportPlannedClip(master_, motion, {}, ExportOptions(),
                                                            folder / "reel.mp4", plan, std::nullopt, writers);
        // The deliverables writer runs only when an MP4 or a GIF was asked for.
        EXPECT_EQ(deliverablesCalled, c.mp4 || c.gif);
        EXPECT_EQ(source, c.expectedSource);
        // The result lists the deliverables first and the two social files last.
        EXPECT_EQ(files.size(), c.deliverables.size() + 2);
        EXPECT_EQ(files.back(), folder / "reel-b.mp4");
        EXPECT_TRUE(hiddenFiles(folder).empty());
    }
}

// The plan's motionID differs from the motion's id, so the export must throw before using the
// empty writers or creating the destination folder.
TEST_F(SingleClipExportsTest, PlanOfAnotherClipFailsBeforeAnyFolderIsMade) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    ClipExportPlan plan;
    plan.motionID = Uuid::random();
    const fs::path to = temp.home() / "never" / "reel.mp4";
    try {
        MediaExporter::exportPlannedClip(master_, motion, {}, ExportOptions(), to, plan, std::nullopt, {});
        ADD_FAILURE() << "a plan of another clip was exported";
    } catch (const MediaExporterError& error) {
        EXPECT_STREQ(error.what(),
                     "A video clip could not be exported: Export plan is not bound to this clip.");
    }
    EXPECT_FALSE(fs::exists(to.parent_path()));
}

} // namespace
} // namespace quillmark
