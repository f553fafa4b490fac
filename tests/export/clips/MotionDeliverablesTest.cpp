/*
 * Tests writeMotionDeliverables, which turns one motion candidate into up to four files: an MP4, a
 * GIF, a lyric MP4 and a lyric GIF. Recorder supplies MotionWriters lambdas that write tiny files
 * and log each call. A table of cases can then check which source feeds which output, the detail
 * text of each returned record, and that no dot-prefixed scratch file is left behind. Other tests
 * check the kind and folder of each record, what cancellation and a throwing writer do, the lookup
 * of lyric captions, and a full run with the real writers on a master made by ffmpeg.
 */
#include "export/clips/MotionDeliverables.h"

#include <algorithm>
#include <fstream>
#include <stop_token>

#include <QImageReader>

#include <gtest/gtest.h>

#include "export/clips/ClipProbe.h"
#include "platform/foundation/Cancelled.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using MediaExporter::MotionDeliverable;

// Writes a single byte so that later fs::exists and copy_file calls find a real file.
void touch(const fs::path& file) {
    std::ofstream(file) << "x";
}

// Writers that make small files and note what they were asked.
struct Recorder {
    // When set, reusableClip hands back the offered clip only if it equals this path, which is how
    // a case marks its cache as reusable; left empty, every clip is refused.
    std::optional<fs::path> masterSized; // what the reuse probe accepts
    std::vector<std::string> calls;      // "writer source -> destination" by file name
    // Compared with calls.size() before the new call is appended, so 1 requests the stop while the
    // second call is being logged, and -1 never matches.
    int stopBeforeCall = -1;             // requests the stop when this call number is reached
    std::stop_source stop;

    // Logs only file names, or "-" for no path, so the expected strings do not depend on the
    // temporary directory.
    static std::string name(const std::optional<fs::path>& path) {
        return path ? path->filename().string() : "-";
    }

    void note(std::string call) {
        if (static_cast<int>(calls.size()) == stopBeforeCall)
            stop.request_stop();
        calls.push_back(std::move(call));
    }

    MediaExporter::MotionWriters writers() {
        MediaExporter::MotionWriters w;
        // The reuse probe ignores its second argument and accepts a clip only when it matches
        // masterSized.
        w.reusableClip = [this](const std::optional<fs::path>& clip, const fs::path&) {
            return clip && masterSized && *clip == *masterSized ? clip : std::nullopt;
        };
        // Ignores the two timing values and the stop token; it logs "master -> name" and creates
        // the destination.
        w.masterSizedClip = [this](const fs::path&, double, double, const fs::path& to, std::stop_token) {
            note("master -> " + name(to));
            touch(to);
        };
        // Returns false without logging when the source is absent or missing, so a case with no
        // cache.gif shows no copy call for the GIF, and a GIF writer call appears instead.
        w.copyReplacing = [this](const std::optional<fs::path>& from, const fs::path& to) {
            if (!from || !fs::exists(*from))
                return false;
            note("copy " + name(from) + " -> " + name(to));
            fs::copy_file(*from, to, fs::copy_options::overwrite_existing);
            return true;
        };
        // Fails the test if the GIF's source does not exist yet, which checks that each GIF is
        // written after the clip it is cut from.
        w.gif = [this](const std::optional<fs::path>& from, const fs::path& to, double, std::stop_token) {
            EXPECT_TRUE(from && fs::exists(*from)) << name(from);
            note("gif " + name(from) + " -> " + name(to));
            touch(to);
        };
        // Likewise requires its clip to exist already, so the lyric video is always burned from a
        // clip written earlier in the same call.
        w.lyricVideo = [this](const fs::path& clip, const SocialComposer::LyricCaptions&, CaptionFont,
                              const fs::path& to, double, double, std::stop_token) {
            EXPECT_TRUE(fs::exists(clip)) << clip;
            note("lyrics " + name(clip) + " -> " + name(to));
            touch(to);
        };
        return w;
    }
};

// The flags are, in order: the MP4 and GIF export options, whether the motion wants lyrics,
// whether the cache passes the reuse probe, whether a cache.gif sits beside it, and the reuse
// argument. The two lists are the expected writer log and the expected record details, in order.
struct Case {
    const char* name;
    bool mp4, gif, lyrics, cached, gifBeside, reuse;
    std::vector<std::string> calls;
    std::vector<std::string> details;
};

// With neither MP4 nor GIF requested, no writer runs and no record comes back, even with lyrics,
// cache and reuse all on.
TEST(MotionDeliverables, WritesEachFileFromTheOneClipOfTheMotion) {
    // Example: in "GIF alone with lyrics" no MP4 is kept, so the master is cut to the dot-prefixed
    // .c-gif-source.mp4. Both GIFs and the lyric clip .c-lyrics.mp4 are made from that file, and
    // only the two GIF records are returned. In "reuse off copies nothing", the reuse argument is
    // false, so the master is cut even though the cache passes the probe and has a GIF beside it.
    const Case cases[] = {
        {"nothing asked", false, false, true, true, true, true, {}, {}},
        {"all from the master",
         true,
         true,
         true,
         false,
         false,
         true,
         {"master -> c.mp4", "gif c.mp4 -> c.gif", "lyrics c.mp4 -> c-lyrics.mp4",
          "gif c-lyrics.mp4 -> c-lyrics.gif"},
         {"Exporting high-resolution clips", "Writing GIF loops", "Burning lyrics on clips",
          "Writing lyric GIF loops"}},
        {"GIF alone through the scratch source",
         false,
         true,
         false,
         false,
         false,
         true,
         {"master -> .c-gif-source.mp4", "gif .c-gif-source.mp4 -> c.gif"},
         {"Writing GIF loops"}},
        {"GIF alone with lyrics",
         false,
         true,
         true,
         false,
         false,
         true,
         {"master -> .c-gif-source.mp4", "gif .c-gif-source.mp4 -> c.gif",
          "lyrics .c-gif-source.mp4 -> .c-lyrics.mp4", "gif .c-lyrics.mp4 -> c-lyrics.gif"},
         {"Writing GIF loops", "Writing lyric GIF loops"}},
        {"cached clip with its GIF",
         true,
         true,
         true,
         true,
         true,
         true,
         {"copy cache.mp4 -> c.mp4", "copy cache.gif -> c.gif", "lyrics c.mp4 -> c-lyrics.mp4",
          "gif c-lyrics.mp4 -> c-lyrics.gif"},
         {"Copying clips", "Copying GIF loops", "Burning lyrics on clips", "Writing lyric GIF loops"}},
        {"cached clip without a GIF",
         true,
         true,
         false,
         true,
         false,
         true,
         {"copy cache.mp4 -> c.mp4", "gif c.mp4 -> c.gif"},
         {"Copying clips", "Writing GIF loops"}},
        {"GIF alone from the cached clip",
         false,
         true,
         false,
         true,
         false,
         true,
         {"gif cache.mp4 -> c.gif"},
         {"Writing GIF loops"}},
        {"reuse off copies nothing",
         true,
         true,
         false,
         true,
         true,
         false,
         {"master -> c.mp4", "gif c.mp4 -> c.gif"},
         {"Exporting high-resolution clips", "Writing GIF loops"}},
    };
    // Each case gets a fresh temporary folder holding cache.mp4, and cache.gif only when gifBeside
    // is set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path cache = dir.path() / "cache.mp4";
        touch(cache);
        if (c.gifBeside)
            touch(dir.path() / "cache.gif");
        MotionCandidate motion;
        motion.filePath = cache.string();
        motion.includeLyrics = c.lyrics;
        ExportOptions options;
        options.includeMP4 = c.mp4;
        options.includeGIF = c.gif;
        Recorder recorder;
        // Only cached cases let the reuse probe accept the cache path.
        if (c.cached)
            recorder.masterSized = cache;
        // One folder for both kinds: the six names never clash.
        const fs::path folder = dir.path() / "out";
        // The same folder is passed for MP4 and GIF output, so the check of that folder below
        // covers both kinds.
        const auto records =
            MediaExporter::writeMotionDeliverables(dir.path() / "master.mp4", motion, 5, 3, {}, options, "c",
                                                   folder, folder, c.reuse, recorder.writers());
        EXPECT_EQ(recorder.calls, c.calls);
        std::vector<std::string> details;
        // Every returned record must name a file that exists when the call returns.
        for (const MotionDeliverable& record : records) {
            details.push_back(record.detail);
            EXPECT_TRUE(fs::exists(record.url)) << record.url;
        }
        EXPECT_EQ(details, c.details);
        EXPECT_TRUE(fs::is_directory(folder));
        // No name in the output may start with a dot, which is how the test checks that scratch
        // files are removed.
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

// Default ExportOptions give all four records: MP4 kinds go in the first folder and GIF kinds in
// the second, in the order MP4, GIF, lyric MP4, lyric GIF.
TEST(MotionDeliverables, KindsAndFoldersFollowTheFileTable) {
    test::TempDir dir;
    MotionCandidate motion;
    motion.includeLyrics = true;
    Recorder recorder;
    const auto records = MediaExporter::writeMotionDeliverables(dir.path() / "master.mp4", motion, 0, 2, {},
                                                                {}, "base", dir.path() / "MP4",
                                                                dir.path() / "GIF", true, recorder.writers());
    // Each record is compared on its url, kind and detail string.
    const std::vector<MotionDeliverable> expected{
        {dir.path() / "MP4/base.mp4", "motion_mp4", "Exporting high-resolution clips"},
        {dir.path() / "GIF/base.gif", "motion_gif", "Writing GIF loops"},
        {dir.path() / "MP4/base-lyrics.mp4", "motion_mp4_lyrics", "Burning lyrics on clips"},
        {dir.path() / "GIF/base-lyrics.gif", "motion_gif_lyrics", "Writing lyric GIF loops"},
    };
    EXPECT_EQ(records, expected);
}

// Both blocks keep only GIFs with lyrics on, so each run needs the dot-prefixed scratch clips that
// must be gone after the call throws.
TEST(MotionDeliverables, CancellationAndWriterFailuresEndTheCallWithoutScratch) {
    test::TempDir dir;
    MotionCandidate motion;
    motion.includeLyrics = true;
    ExportOptions gifOnly;
    // GIF output is left at its default, which the previous test shows is on.
    gifOnly.includeMP4 = false;
    {
        Recorder recorder;
        recorder.stopBeforeCall = 1; // after the scratch source, before its GIF
        auto writers = recorder.writers();
        // The wrapper checks the token before calling the recorded GIF writer, so a GIF call made
        // after the stop request throws Cancelled.
        auto gif = writers.gif;
        writers.gif = [&](const std::optional<fs::path>& from, const fs::path& to, double d,
                          std::stop_token s) {
            checkStop(s);
            gif(from, to, d, s);
        };
        EXPECT_THROW(MediaExporter::writeMotionDeliverables(dir.path() / "m.mp4", motion, 0, 2, {}, gifOnly,
                                                            "c", dir.path(), dir.path(), true, writers,
                                                            recorder.stop.get_token()),
                     Cancelled);
        // The scratch source cut from the master must be removed even though the call ended with
        // Cancelled.
        EXPECT_FALSE(fs::exists(dir.path() / ".c-gif-source.mp4"));
    }
    {
        Recorder recorder;
        auto writers = recorder.writers();
        // This writer creates its output and then throws, so the test sees what a failing writer
        // leaves behind.
        writers.lyricVideo = [](const fs::path&, const SocialComposer::LyricCaptions&, CaptionFont,
                                const fs::path& to, double, double, std::stop_token) {
            touch(to);
            throw std::runtime_error("The encoder refused the picture.");
        };
        EXPECT_THROW(MediaExporter::writeMotionDeliverables(dir.path() / "m.mp4", motion, 0, 2, {}, gifOnly,
                                                            "d", dir.path(), dir.path(), true, writers),
                     std::runtime_error);
        EXPECT_TRUE(fs::exists(dir.path() / "d.gif")); // what was written stays
        // Both scratch files are removed, including .d-lyrics.mp4, which the failing writer itself
        // had created.
        EXPECT_FALSE(fs::exists(dir.path() / ".d-gif-source.mp4"));
        EXPECT_FALSE(fs::exists(dir.path() / ".d-lyrics.mp4"));
    }
}

// The fallback is the motion's lyric with its outer whitespace trimmed and inner runs of spaces
// collapsed to one.
TEST(MotionDeliverables, LyricCaptionsPreferTheTranscriptLineNearby) {
    MotionCandidate motion;
    motion.lyric = "  fallback   line ";
    const std::vector<TranscriptSegment> transcript{{.start = 10, .duration = 2, .text = "sung here"}};
    const auto captions = MediaExporter::lyricCaptions(transcript, motion);
    EXPECT_EQ(captions.fallback, "fallback line");
    // The segment spans 10 s to 12 s, so 11 s falls inside it.
    EXPECT_EQ(captions.lineAt(11), "sung here");
    EXPECT_EQ(captions.lineAt(12.3), "sung here"); // within 0.4 s of its end
    // At 13 s, one second past the segment's end, lineAt gives an empty string rather than the
    // fallback.
    EXPECT_EQ(captions.lineAt(13), "");
}

// Needs ffmpeg; it skips through QM_REQUIRE_FFMPEG when ffmpeg is not present.
TEST(MotionDeliverables, RealWritersMakeEveryFileFromAMaster) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    // The master is a 640x360 test picture with a 4-second 440 Hz stereo sine track, encoded as
    // H.264 and AAC, and cut to the shorter stream.
    const fs::path master = test::makeMedia(
        dir.path(), "master.mp4",
        test::args({test::testPicture(4, 640, 360, 30),
                    {"-f", "lavfi", "-i", "sine=f=440:r=48000:d=4"},
                    {"-ac", "2", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}}));
    MotionCandidate motion;
    motion.includeLyrics = true;
    motion.lyric = "Hold on";
    // The clip durations checked below are 2 s, which matches the second number passed here.
    const auto records =
        MediaExporter::writeMotionDeliverables(master, motion, 1, 2, {}, {}, "clip", dir.path() / "MP4",
                                               dir.path() / "GIF", true, MediaExporter::motionWriters());
    ASSERT_EQ(records.size(), 4u);

    struct Expected {
        const char* kind;
        double frameRate;
    };
    // Both MP4s are H.264 High with AAC at the source size; the plain clip keeps the master's 30
    // fps, while the lyric clip is 24 fps.
    for (const auto& [kind, frameRate] : {Expected{"motion_mp4", 30}, Expected{"motion_mp4_lyrics", 24}}) {
        SCOPED_TRACE(kind);
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const MotionDeliverable& r) { return r.kind == kind; });
        ASSERT_NE(record, records.end());
        const test::ClipFacts facts = test::probeClip(record->url);
        EXPECT_EQ(facts.videoCodec, "h264");
        EXPECT_EQ(facts.profile, "High");
        EXPECT_EQ(facts.width, 640);
        EXPECT_EQ(facts.height, 360);
        EXPECT_NEAR(facts.frameRate, frameRate, 0.01);
        EXPECT_EQ(facts.audioCodec, "aac");
        EXPECT_NEAR(facts.durationSeconds, 2, 0.1);
    }
    // A loopCount of -1 from QImageReader means the GIF loops forever; at 10 fps, 20 frames make
    // the 2-second clip.
    for (const char* kind : {"motion_gif", "motion_gif_lyrics"}) {
        SCOPED_TRACE(kind);
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const MotionDeliverable& r) { return r.kind == kind; });
        ASSERT_NE(record, records.end());
        const test::ClipFacts facts = test::probeClip(record->url);
        EXPECT_EQ(facts.videoCodec, "gif");
        EXPECT_EQ(facts.width, 640);
        EXPECT_NEAR(facts.frameRate, 10, 0.01);
        QImageReader reader(QString::fromStdString(record->url.string()));
        EXPECT_EQ(reader.loopCount(), -1);
        EXPECT_EQ(reader.imageCount(), 20);
    }
    // No scratch file may be left in either output folder.
    for (const char* folder : {"MP4", "GIF"})
        for (const auto& entry : fs::directory_iterator(dir.path() / folder))
            EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

} // namespace
} // namespace quillmark
