/*
 * Tests for the motion pass, which turns each motion candidate into MP4 and GIF clips, lyric
 * versions and social-size copies through fake writers placed in run.entry. They check how motions
 * are clamped to the master, named and passed over. They check how a failing motion is reported
 * once with a skip message and loses its files, and how parallel workers still report and record
 * in motion order. They also check how a stop request ends the pass with Cancelled. Latches in the
 * concurrent tests force one interleaving of the workers, so each outcome is reproducible, and
 * listed files, records and files on disk are compared after every run.
 */
#include <algorithm>
#include <functional>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/pack/PackClipSizes.h"
#include "export/pack/PackLaterSteps.h"
#include "export/pack/PackMotionPass.h"
#include "export/pack/PackPhasesFixture.h"
#include "platform/foundation/Cancelled.h"

namespace quillmark::test {
namespace {

namespace fs = std::filesystem;
using MediaExporter::MotionWriters;

// Every motion gets score 0.75 and reason "Chorus lift". A lyric holding quotes and a comma is set
// only for lyric motions; otherwise the lyric is empty.
MotionCandidate motionAt(double start, double duration, bool lyrics = false) {
    MotionCandidate motion;
    motion.start = start;
    motion.duration = duration;
    motion.score = 0.75;
    motion.reason = "Chorus lift";
    motion.lyric = lyrics ? "hold the \"light\", love" : "";
    motion.includeLyrics = lyrics;
    return motion;
}

// Writers that leave a small file at every destination; a destination that
// `fails` names is left half-written and the writer throws.
MotionWriters fakeWriters(std::function<bool(const fs::path&)> fails) {
    // The file is written before the failure check, so a failing destination is left half-written
    // on disk and the tests can see whether the pass removes it.
    const auto write = [fails](const fs::path& to) {
        writeFile(to);
        if (fails && fails(to))
            throw std::runtime_error("The clip writer failed.");
    };
    MotionWriters writers;
    // The fakes offer no clip for reuse and report every copy as not made.
    writers.reusableClip = [](const std::optional<fs::path>&, const fs::path&) { return std::nullopt; };
    writers.copyReplacing = [](const std::optional<fs::path>&, const fs::path&) { return false; };
    writers.masterSizedClip = [write](const fs::path&, double, double, const fs::path& to, std::stop_token) {
        write(to);
    };
    writers.gif = [write](const std::optional<fs::path>&, const fs::path& to, double, std::stop_token) {
        write(to);
    };
    writers.lyricVideo = [write](const fs::path&, const SocialComposer::LyricCaptions&, CaptionFont,
                                 const fs::path& to, double, double, std::stop_token) { write(to); };
    return writers;
}

bool named(const fs::path& file, const std::string& prefix) {
    // rfind from position 0 can only match at the start, so this is a prefix test on the file name
    // alone, not on the full path.
    return file.filename().string().rfind(prefix, 0) == 0;
}

// One table row: a master length, the motions given as start and duration, and the clips expected
// out.
struct RangeCase {
    const char* name;
    double masterDuration;
    std::vector<std::pair<double, double>> motions; // start, duration
    // base name, clip start, clip length of each motion exported
    std::vector<std::tuple<std::string, double, double>> exported;
};

TEST_F(PackPhasesTest, MotionsAreClampedNamedByTheirPlaceAndVeryShortOnesPassedOver) {
    // A start of -1 moves to 0 and keeps its 3 s, while 58 + 5 is cut to 2 s at the 60 s end. A
    // motion leaving 0.05 s or less, such as one starting at 59.95, is passed over, while 59.949
    // leaves 0.051 s and stays. Numbers follow each motion's place in the list, so passed-over
    // motions leave gaps. The time label is the clip start as hours, minutes, seconds and
    // milliseconds, so 83.4567 gives 00-01-23-457. A master of length 0 exports nothing.
    const std::vector<RangeCase> cases = {
        {"clamped to the master",
         60,
         {{-1, 3}, {58, 5}},
         {{"blue-harbor-motion-001-00-00-00-000", 0, 3}, {"blue-harbor-motion-002-00-00-58-000", 58, 2}}},
        {"0.05 s or less passed over",
         60,
         {{59.95, 5}, {59.949, 5}, {60, 1}, {75, 1}},
         {{"blue-harbor-motion-002-00-00-59-949", 59.949, 60 - 59.949}}},
        {"gaps where motions were passed over",
         60,
         {{0, 0.01}, {1, 2}, {2, 0.05}, {5, 2}},
         {{"blue-harbor-motion-002-00-00-01-000", 1, 2}, {"blue-harbor-motion-004-00-00-05-000", 5, 2}}},
        {"the time label",
         100,
         {{1, 1}, {2, 1}, {83.4567, 2}},
         {{"blue-harbor-motion-001-00-00-01-000", 1, 1},
          {"blue-harbor-motion-002-00-00-02-000", 2, 1},
          {"blue-harbor-motion-003-00-01-23-457", 83.4567, 2}}},
        {"a master without length", 0, {{0, 2}}, {}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty run and a zero counter, so the expectations count from
        // zero.
        run.records.clear();
        run.files.clear();
        run.done = 0;
        run.motions.clear();
        for (const auto& [start, duration] : c.motions)
            run.motions.push_back(motionAt(start, duration));
        run.masterDuration = c.masterDuration;
        run.entry.motionWriters = fakeWriters(nullptr);

        MediaExporter::writeMotionClips(run);

        // Each exported motion is expected to give an MP4 record, then a GIF record, each with the
        // clamped start and length, an empty lyric and no action.
        std::vector<ExportManifestRecord> expected;
        for (const auto& [base, start, length] : c.exported)
            for (const auto& [kind, file] : {std::pair{"motion_mp4", "03_Motion/MP4/" + base + ".mp4"},
                                             std::pair{"motion_gif", "03_Motion/GIF/" + base + ".gif"}})
                expected.push_back({kind, file, start, length, 0.75, "Chorus lift", "", std::nullopt});
        EXPECT_EQ(run.records, expected);
        EXPECT_EQ(listedFiles(), recordedFiles());
        // One unit per file written, so the counter ends equal to the record count.
        EXPECT_EQ(run.done, static_cast<std::int64_t>(expected.size()));
        for (const ExportManifestRecord& record : expected)
            EXPECT_TRUE(fs::exists(staging() / record.file)) << record.file;
    }
}

TEST_F(PackPhasesTest, AFailedMotionIsReportedOnceAndLeavesNoneOfItsFiles) {
    // Three motions, the first two with lyrics. The total comes from laterPhaseStepCount so the
    // fractions can be checked against it.
    run.motions = {motionAt(1, 2, true), motionAt(10, 2, true), motionAt(20, 2)};
    // The second motion's lyric clip breaks after its MP4 and GIF were written.
    run.entry.motionWriters = fakeWriters([](const fs::path& to) {
        return named(to, "blue-harbor-motion-002") && to.string().find("lyrics") != std::string::npos;
    });
    run.total = MediaExporter::laterPhaseStepCount(run);

    MediaExporter::writeMotionClips(run);

    // The second motion gives a single skip report in place of its own reports, and the third
    // motion carries on after it.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Exporting high-resolution clips", "Writing GIF loops",
                                                    "Burning lyrics on clips", "Writing lyric GIF loops",
                                                    "Skipped a clip that could not be copied",
                                                    "Exporting high-resolution clips", "Writing GIF loops"}));
    // The skip report counts one unit like the others, so the counter runs from 1 to 7 without a
    // gap and each fraction is done over total.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].done, static_cast<std::int64_t>(i + 1));
        EXPECT_DOUBLE_EQ(reports[i].fraction, static_cast<double>(i + 1) / run.total);
    }
    EXPECT_EQ(listedFiles(),
              (std::vector<std::string>{"03_Motion/MP4/blue-harbor-motion-001-00-00-01-000.mp4",
                                        "03_Motion/GIF/blue-harbor-motion-001-00-00-01-000.gif",
                                        "03_Motion/MP4/blue-harbor-motion-001-00-00-01-000-lyrics.mp4",
                                        "03_Motion/GIF/blue-harbor-motion-001-00-00-01-000-lyrics.gif",
                                        "03_Motion/MP4/blue-harbor-motion-003-00-00-20-000.mp4",
                                        "03_Motion/GIF/blue-harbor-motion-003-00-00-20-000.gif"}));
    EXPECT_EQ(recordedFiles(), listedFiles());
    // Lyric clips get their own kind and carry the motion's lyric text unchanged.
    EXPECT_EQ(run.records[2].kind, "motion_mp4_lyrics");
    EXPECT_EQ(run.records[3].lyric, "hold the \"light\", love");
    // On disk exactly what is listed: nothing of the failed motion, no scratch files.
    std::vector<std::string> listed = listedFiles();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(filesOnDisk(), listed);
}

TEST_F(PackPhasesTest, AMotionFailingWhileOthersAreWrittenTakesOnlyItsOwnFilesAndKeepsTheReportOrder) {
    run.motions = {motionAt(1, 2, true), motionAt(10, 2), motionAt(20, 2)};
    run.clipSocialFormats = {SocialFormat::igStory};
    // Three workers let all three motions run at once. With fewer, the latches below would wait
    // forever, since the second motion waits for both other MP4s.
    run.clipWorkers = 3;
    run.total = MediaExporter::laterPhaseStepCount(run);
    // The second motion fails once the first and third have their MP4s, and
    // those two go on only after it failed, so its clean-up runs among their files.
    std::latch othersWritten(2);
    // othersWritten counts the first and third MP4s; secondFailed holds every GIF back until the
    // second motion has thrown.
    std::latch secondFailed(1);
    const auto isSecond = [](const fs::path& to) { return named(to, "blue-harbor-motion-002"); };
    MotionWriters writers = fakeWriters(nullptr);
    writers.masterSizedClip = [&](const fs::path&, double, double, const fs::path& to, std::stop_token) {
        if (!isSecond(to)) {
            writeFile(to);
            othersWritten.count_down();
            return;
        }
        othersWritten.wait();
        writeFile(to); // half-written
        secondFailed.count_down();
        throw std::runtime_error("The clip writer failed.");
    };
    // The original fake GIF writer is copied into the new lambda, so the wrapper calls the fake
    // rather than itself.
    const auto gif = writers.gif;
    writers.gif = [&, gif](const std::optional<fs::path>& from, const fs::path& to, double duration,
                           std::stop_token stop) {
        secondFailed.wait();
        gif(from, to, duration, stop);
    };
    run.entry.motionWriters = writers;
    run.entry.reframeClip = [](const fs::path&, const fs::path& to, int, int, std::stop_token) {
        writeFile(to);
    };

    MediaExporter::writeMotionClips(run);

    // Although the motions run concurrently, reports are expected in motion order: the first
    // motion's five, the skip, then the third motion's three.
    EXPECT_EQ(messages(), (std::vector<std::string>{
                              "Exporting high-resolution clips", "Writing GIF loops",
                              "Burning lyrics on clips", "Writing lyric GIF loops", "Writing IG Story clip",
                              "Skipped a clip that could not be copied", "Exporting high-resolution clips",
                              "Writing GIF loops", "Writing IG Story clip"}));
    for (std::size_t i = 0; i < reports.size(); ++i)
        EXPECT_EQ(reports[i].done, static_cast<std::int64_t>(i + 1));
    const std::string first = "blue-harbor-motion-001-00-00-01-000";
    const std::string third = "blue-harbor-motion-003-00-00-20-000";
    EXPECT_EQ(listedFiles(),
              (std::vector<std::string>{"03_Motion/MP4/" + first + ".mp4", "03_Motion/GIF/" + first + ".gif",
                                        "03_Motion/MP4/" + first + "-lyrics.mp4",
                                        "03_Motion/GIF/" + first + "-lyrics.gif",
                                        "03_Motion/Social/IG-Story-1080×1920/" + first + ".mp4",
                                        "03_Motion/MP4/" + third + ".mp4", "03_Motion/GIF/" + third + ".gif",
                                        "03_Motion/Social/IG-Story-1080×1920/" + third + ".mp4"}));
    EXPECT_EQ(recordedFiles(), listedFiles());
    std::vector<std::string> listed = listedFiles();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(filesOnDisk(), listed);
}

TEST_F(PackPhasesTest, AStopAtAReportKeepsOutMotionsWrittenAhead) {
    run.motions = {motionAt(1, 2), motionAt(10, 2), motionAt(20, 2)};
    // Two workers, so the first and second motions run side by side.
    run.clipWorkers = 2;
    // The first motion is done only once the second is written whole, and
    // the caller stops the export at the first motion's first report.
    std::latch secondWritten(1);
    MotionWriters writers = fakeWriters(nullptr);
    const auto gif = writers.gif;
    writers.gif = [&, gif](const std::optional<fs::path>& from, const fs::path& to, double duration,
                           std::stop_token stop) {
        if (named(to, "blue-harbor-motion-001"))
            secondWritten.wait();
        gif(from, to, duration, stop);
        if (named(to, "blue-harbor-motion-002"))
            secondWritten.count_down();
    };
    run.entry.motionWriters = writers;
    // Every report requests a stop, the first one included.
    run.progress = [this](const std::string& message, double fraction) {
        reports.push_back({message, fraction, run.done});
        stop.request_stop();
    };

    EXPECT_THROW(MediaExporter::writeMotionClips(run), Cancelled);

    // Both of the first motion's reports still go out after the stop asked at its first report,
    // and only its two files are recorded. The second motion, though written whole ahead of it, is
    // kept out of the records.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Exporting high-resolution clips", "Writing GIF loops"}));
    EXPECT_EQ(recordedFiles(),
              (std::vector<std::string>{"03_Motion/MP4/blue-harbor-motion-001-00-00-01-000.mp4",
                                        "03_Motion/GIF/blue-harbor-motion-001-00-00-01-000.gif"}));
    EXPECT_EQ(listedFiles(), recordedFiles());
}

TEST_F(PackPhasesTest, ClipSizesFollowEachMotionInTheChosenOrderAndStopAtTheFirstFailure) {
    // Four formats are chosen, but the expected copies are Spotify Canvas, IG Story and TikTok,
    // all at 1080×1920; IG Feed is not among the vertical formats.
    run.options.socialFormats = {SocialFormat::spotifyCanvas, SocialFormat::igFeed, SocialFormat::igStory,
                                 SocialFormat::tiktok};
    run.clipSocialFormats = run.options.verticalSocialFormats();
    run.motions = {motionAt(1, 2, true), motionAt(10, 2)};
    run.entry.motionWriters = fakeWriters(nullptr);
    // Motions are written side by side: the copies are gathered under a lock
    // and the first motion's second copy fails.
    std::mutex mutex;
    std::vector<std::string> reframed;
    run.entry.reframeClip = [&](const fs::path& from, const fs::path& to, int width, int height,
                                std::stop_token) {
        {
            // The lock is needed because both motions call this writer from their own workers.
            const std::lock_guard lock(mutex);
            reframed.push_back(MediaExporter::relativePath(from, staging()) + " -> " +
                               MediaExporter::relativePath(to, staging()) + " " + std::to_string(width) +
                               "x" + std::to_string(height));
        }
        writeFile(to);
        // The first motion's second copy fails after leaving a file behind.
        if (named(to, "blue-harbor-motion-001") && to.parent_path().filename() == "IG-Story-1080×1920")
            throw std::runtime_error("The reframe failed.");
    };
    run.total = MediaExporter::laterPhaseStepCount(run);
    // 6 motion files (two motions plus the lyric pair), 2 motions times 3 sizes, then 3, 1 and 4
    // as in the documents tests' count.
    ASSERT_EQ(run.total, 6 + 2 * 3 + 3 + 1 + 4);

    MediaExporter::writeMotionClips(run);

    const std::string first = "blue-harbor-motion-001-00-00-01-000";
    const std::string second = "blue-harbor-motion-002-00-00-10-000";
    // Each motion's copies in the chosen order, whichever motion was first.
    const auto source = [](const std::string& line) { return line.substr(0, line.find(" -> ")); };
    // Workers interleave, so lines are grouped by source with a stable sort that keeps each
    // motion's copies in the order made. After the failing IG Story copy, the first motion's
    // TikTok copy is never made.
    std::stable_sort(reframed.begin(), reframed.end(),
                     [&](const std::string& a, const std::string& b) { return source(a) < source(b); });
    EXPECT_EQ(reframed,
              (std::vector<std::string>{
                  "03_Motion/MP4/" + first + ".mp4 -> 03_Motion/Social/Spotify-Canvas-1080×1920/" + first +
                      ".mp4 1080x1920",
                  "03_Motion/MP4/" + first + ".mp4 -> 03_Motion/Social/IG-Story-1080×1920/" + first +
                      ".mp4 1080x1920",
                  "03_Motion/MP4/" + second + ".mp4 -> 03_Motion/Social/Spotify-Canvas-1080×1920/" + second +
                      ".mp4 1080x1920",
                  "03_Motion/MP4/" + second + ".mp4 -> 03_Motion/Social/IG-Story-1080×1920/" + second +
                      ".mp4 1080x1920",
                  "03_Motion/MP4/" + second + ".mp4 -> 03_Motion/Social/TikTok-Reels-Shorts-1080×1920/" +
                      second + ".mp4 1080x1920"}));
    // The first motion keeps its four clips and its Spotify Canvas copy before the skip is
    // reported, and the second motion writes all three sizes: 11 reports in all.
    EXPECT_EQ(messages(), (std::vector<std::string>{"Exporting high-resolution clips", "Writing GIF loops",
                                                    "Burning lyrics on clips", "Writing lyric GIF loops",
                                                    "Writing Spotify Canvas clip",
                                                    "Skipped a clip that could not be copied",
                                                    "Exporting high-resolution clips", "Writing GIF loops",
                                                    "Writing Spotify Canvas clip", "Writing IG Story clip",
                                                    "Writing TikTok / Reels / Shorts clip"}));
    EXPECT_EQ(run.done, 11);

    // A size copy's record takes its kind and reason from the format, and its start, length, score
    // and lyric from the motion.
    const ExportManifestRecord canvas = run.records[4];
    EXPECT_EQ(canvas,
              (ExportManifestRecord{"motion_spotify-canvas",
                                    "03_Motion/Social/Spotify-Canvas-1080×1920/" + first + ".mp4", 1, 2, 0.75,
                                    "Spotify Canvas 1080×1920", "hold the \"light\", love", std::nullopt}));
    EXPECT_EQ(run.records.back().kind, "motion_tiktok-reels-shorts");
    EXPECT_EQ(run.records.back().reason, "TikTok / Reels / Shorts 1080×1920");
    EXPECT_EQ(run.records.back().lyric, "");
    // The failed IG Story file is expected to be removed from disk.
    EXPECT_FALSE(fs::exists(folder(PackFolder::clips) / "Social/IG-Story-1080×1920" / (first + ".mp4")));
    std::vector<std::string> listed = listedFiles();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(filesOnDisk(), listed);
}

TEST_F(PackPhasesTest, MP4OffMakesNoClipSizes) {
    run.options.includeMP4 = false;
    run.options.socialFormats = {SocialFormat::igStory};
    run.clipSocialFormats = {}; // as the setup fixes it without MP4
    run.motions = {motionAt(1, 2)};
    run.entry.motionWriters = fakeWriters(nullptr);
    run.entry.reframeClip = [](const fs::path&, const fs::path&, int, int, std::stop_token) {
        ADD_FAILURE() << "no clip size without MP4";
    };
    // With MP4 off, one GIF per motion remains, plus 3, 1 and 4, and no clip-size units.
    EXPECT_EQ(MediaExporter::laterPhaseStepCount(run), 1 + 3 + 1 + 4);

    MediaExporter::writeMotionClips(run);

    EXPECT_EQ(recordedFiles(),
              std::vector<std::string>{"03_Motion/GIF/blue-harbor-motion-001-00-00-01-000.gif"});
    // Not even the Social folder is created.
    EXPECT_FALSE(fs::exists(folder(PackFolder::clips) / "Social"));
}

TEST_F(PackPhasesTest, AStopInsideAWriterOrACopyEndsThePassWithoutASkipReport) {
    struct StopCase {
        const char* name;
        bool inCopy;          // the stop comes while a clip size is written, else in the motion writer
        bool throwsCancelled; // the writer says so, else it fails with its own error
    };
    for (const StopCase c :
         {StopCase{"writer, cancelled", false, true}, StopCase{"writer, own error", false, false},
          StopCase{"copy, cancelled", true, true}, StopCase{"copy, own error", true, false}}) {
        SCOPED_TRACE(c.name);
        // A fresh stop source is used for each case, since a stop, once requested, cannot be
        // withdrawn.
        std::stop_source source;
        run.stop = source.get_token();
        run.records.clear();
        run.files.clear();
        reports.clear();
        run.motions = {motionAt(1, 2), motionAt(10, 2)};
        run.clipSocialFormats = {SocialFormat::igStory};
        // The stop comes in the first motion's writer or copy; the second
        // motion, written beside it, leaves its files.
        const auto writeOrStop = [&](const fs::path& to) {
            writeFile(to);
            if (!named(to, "blue-harbor-motion-001"))
                return;
            source.request_stop();
            if (c.throwsCancelled)
                throw Cancelled();
            throw std::runtime_error("The writer was interrupted.");
        };
        run.entry.motionWriters = fakeWriters(nullptr);
        if (!c.inCopy)
            run.entry.motionWriters.gif = [&](const std::optional<fs::path>&, const fs::path& to, double,
                                              std::stop_token) { writeOrStop(to); };
        run.entry.reframeClip = [&](const fs::path&, const fs::path& to, int, int, std::stop_token) {
            writeOrStop(to);
        };

        // Whether the writer throws Cancelled or its own error, the requested stop makes the pass
        // end with Cancelled and no skip report.
        EXPECT_THROW(MediaExporter::writeMotionClips(run), Cancelled);

        for (const std::string& message : messages())
            EXPECT_NE(message, "Skipped a clip that could not be copied");
        // In the copy case, the first motion's MP4 and GIF were done before the stop and are
        // recorded. In the writer case its GIF never finishes, so nothing of it is recorded. In
        // neither case are the second motion's files recorded.
        EXPECT_EQ(run.records.size(), c.inCopy ? 2u : 0u); // the first motion's MP4 and GIF only
    }
}

} // namespace
} // namespace quillmark::test
