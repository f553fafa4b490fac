/*
 * Runs whole analyses of generated media through MediaAnalyzer::analyze and checks the result, the
 * progress reports and the error paths. analyzeOnWorker runs each analysis on its own thread while
 * the test thread turns the event loop, and it records progress reports when asked. A report
 * callback can cancel the run through the shared stop source. Every test keeps its cache under a
 * temporary home.
 */
#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QImageReader>
#include <QSize>
#include <gtest/gtest.h>

#include "analysis/frames/MediaAnalyzer.h"
#include "analysis/frames/MediaAnalyzerError.h"
#include "platform/foundation/Cancelled.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace fs = std::filesystem;

namespace quillmark {
namespace {

// Holds one progress report: its text and the fraction of the run done.
struct Report {
    std::string text;
    double fraction = 0;
};

// A 12-second 320 × 180 master with a cut every 3 seconds (four different
// pictures, two of them moving) and a tone.
fs::path cutMaster(const fs::path& folder) {
    // The lavfi inputs are four 3 s video sources and a 12 s sine tone. The filter concatenates
    // the four into one yuv420p video track, and the tone is mapped in as AAC audio.
    return test::makeMedia(folder, "cuts.mp4",
                           {"-f",
                            "lavfi",
                            "-i",
                            "testsrc2=s=320x180:r=25:d=3",
                            "-f",
                            "lavfi",
                            "-i",
                            "smptebars=s=320x180:r=25:d=3",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc=s=320x180:r=25:d=3",
                            "-f",
                            "lavfi",
                            "-i",
                            "color=c=0x3060a0:s=320x180:r=25:d=3",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440:duration=12",
                            "-filter_complex",
                            "[0:v][1:v][2:v][3:v]concat=n=4:v=1:a=0,format=yuv420p[v]",
                            "-map",
                            "[v]",
                            "-map",
                            "4:a",
                            "-c:v",
                            "libx264",
                            "-preset",
                            "ultrafast",
                            "-c:a",
                            "aac"});
}

class MediaAnalyzerRunTest : public test::TempHomeTest {
  protected:
    // Runs the analysis on a worker while the main thread turns its event loop.
    MediaAnalysisResult analyzeOnWorker(const fs::path& master, const MediaAnalysisOptions& options,
                                        std::vector<Report>* reports = nullptr,
                                        std::function<void(std::stop_source&, const Report&)> onReport = {}) {
        // These locals are shared with the worker by reference; each lives until the worker is
        // joined below.
        std::stop_source stop;
        std::optional<MediaAnalysisResult> result;
        std::exception_ptr error;
        std::atomic<bool> finished = false;
        AnalysisProgress progress;
        // The progress callback is set only when reports are wanted, so a quiet run gives analyze
        // an empty AnalysisProgress.
        if (reports)
            progress = [&](const std::string& text, double fraction) {
                reports->push_back({text, fraction});
                if (onReport)
                    onReport(stop, reports->back());
            };
        std::jthread worker([&] {
            // Any exception is caught here and carried back, since one escaping the thread
            // function would end the process.
            try {
                result = MediaAnalyzer(480).analyze(master, options, progress, stop.get_token());
            } catch (...) {
                error = std::current_exception();
            }
            finished = true;
        });
        // Gives the analysis up to 120 s while the test thread keeps running events. A timeout
        // fails the test, and the join still waits for the worker.
        EXPECT_TRUE(test::runEventsUntil([&] { return finished.load(); }, std::chrono::seconds(120)));
        worker.join();
        // The worker's error is rethrown on the calling thread, so tests can use EXPECT_THROW and
        // catch blocks on it.
        if (error)
            std::rethrow_exception(error);
        return *result;
    }
};

// A full run over the cut master must give about 12 s of duration, the 320 × 180 source size, no
// transcript, some energy, and at least 20 stills in time order within 0–12 s.
TEST_F(MediaAnalyzerRunTest, MasterWithCutsGivesScoredStillsThumbnailsAndHeroes) {
    QM_REQUIRE_FFMPEG();
    const fs::path master = cutMaster(temp.home());
    ASSERT_FALSE(master.empty());

    std::vector<std::vector<CandidateFrame>> deliveries;
    MediaAnalysisOptions options;
    options.cacheFolder = temp.home() / "cache";
    options.onFrames = [&](const std::vector<CandidateFrame>& frames) { deliveries.push_back(frames); };
    std::vector<Report> reports;
    const MediaAnalysisResult result = analyzeOnWorker(master, options, &reports);

    EXPECT_NEAR(result.duration, 12.0, 0.1);
    EXPECT_EQ(result.sourceSize, (SourceSize{320, 180}));
    EXPECT_TRUE(result.transcript.empty());
    EXPECT_EQ(result.transcriptStatus, TranscriptStatus::none);
    EXPECT_FALSE(result.energy.empty());
    ASSERT_GE(result.frames.size(), 20u);
    EXPECT_TRUE(std::is_sorted(result.frames.begin(), result.frames.end(),
                               [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; }));
    for (const auto& frame : result.frames) {
        EXPECT_GE(frame.timestamp, 0.0);
        EXPECT_LE(frame.timestamp, 12.0);
        // Thumbnails stay at the source size even though the analyzer was built with a 480 limit.
        const QSize size = QImageReader(QString::fromStdString(frame.thumbnailPath)).size();
        EXPECT_EQ(size, QSize(320, 180)) << frame.thumbnailPath; // never enlarged
        // Each thumbnail sits in a per-run folder under cache/Thumbnails, hence the two parent
        // steps.
        EXPECT_EQ(fs::path(frame.thumbnailPath).parent_path().parent_path(),
                  temp.home() / "cache" / "Thumbnails");
    }
    // The still coloured shot repeats itself: its stills share duplicate groups.
    EXPECT_TRUE(std::any_of(result.frames.begin(), result.frames.end(),
                            [](const auto& f) { return f.duplicateGroup.has_value(); }));
    EXPECT_TRUE(
        std::any_of(result.frames.begin(), result.frames.end(), [](const auto& f) { return f.isHero; }));
    EXPECT_FALSE(result.motions.empty());
    EXPECT_FALSE(result.actionBeats.empty());

    // Every delivery holds all stills so far; the last one the same stills as the result.
    ASSERT_EQ(deliveries.size(), result.frames.size());
    for (std::size_t i = 0; i < deliveries.size(); ++i)
        EXPECT_EQ(deliveries[i].size(), i + 1);
    std::vector<Uuid> delivered, returned;
    for (const auto& frame : deliveries.back())
        delivered.push_back(frame.id);
    for (const auto& frame : result.frames)
        returned.push_back(frame.id);
    EXPECT_EQ(delivered, returned);

    // The first report comes at 0.04 while mapping audio energy and shows elapsed and total time.
    // The last is Analysis complete at 1.0, and the hero stage starts three reports from the end.
    // Fractions never go down.
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports.front().text, "Mapping audio energy  00:00 / 00:12");
    EXPECT_DOUBLE_EQ(reports.front().fraction, 0.04);
    EXPECT_EQ(reports.back().text, "Analysis complete");
    EXPECT_DOUBLE_EQ(reports.back().fraction, 1.0);
    EXPECT_EQ(reports[reports.size() - 3].text.rfind("Hero stills  0 / 30", 0), 0u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end(),
                               [](const auto& a, const auto& b) { return a.fraction < b.fraction; }));
    // Some report must count stills as they are scored, starting from the first.
    const auto scoring = std::find_if(reports.begin(), reports.end(), [](const auto& r) {
        return r.text.rfind("Scoring stills  1 / ", 0) == 0;
    });
    ASSERT_NE(scoring, reports.end());
}

// With a 3–9 s range and saved energy, the run reports that it uses the saved energy at 0.04. It
// returns that energy unchanged and keeps every still inside the range.
TEST_F(MediaAnalyzerRunTest, RangeSavedEnergyAndNoCallbacks) {
    QM_REQUIRE_FFMPEG();
    const fs::path master = cutMaster(temp.home());
    ASSERT_FALSE(master.empty());
    MediaAnalysisOptions options;
    options.cacheFolder = temp.home() / "cache";
    options.range = SongSection::Range{3, 9};
    options.energy = {{0, 6, 0.5}, {6, 6, 1.0}};
    std::vector<Report> reports;
    const MediaAnalysisResult result = analyzeOnWorker(master, options, &reports);
    EXPECT_EQ(reports.front().text, "Using saved audio energy");
    EXPECT_DOUBLE_EQ(reports.front().fraction, 0.04);
    EXPECT_EQ(result.energy, options.energy);
    EXPECT_NEAR(result.duration, 12.0, 0.1); // the master's, not the range's
    for (const auto& frame : result.frames) {
        EXPECT_GE(frame.timestamp, 3.0);
        EXPECT_LE(frame.timestamp, 9.0);
    }

    // Without a progress callback the same stills are found.
    const MediaAnalysisResult quiet = analyzeOnWorker(master, options);
    // The same count and the same timestamps show that the progress callback does not change which
    // stills are chosen.
    ASSERT_EQ(quiet.frames.size(), result.frames.size());
    for (std::size_t i = 0; i < quiet.frames.size(); ++i)
        EXPECT_DOUBLE_EQ(quiet.frames[i].timestamp, result.frames[i].timestamp);
}

// The master is a 2 s, 160 × 120 test picture. Times are held every 0.1 s across it, and a
// three-byte person print is expected to match no one. The run gives two reports, the second at
// 0.80 saying the stills are already on the wall, and then fails with noFrames.
TEST_F(MediaAnalyzerRunTest, HeldStillsAndAPersonNotFoundGiveNoFrames) {
    QM_REQUIRE_FFMPEG();
    const fs::path master = test::makeMedia(
        temp.home(), "short.mp4", test::args({test::testPicture(2, 160, 120), {"-c:v", "libx264"}}));
    ASSERT_FALSE(master.empty());
    MediaAnalysisOptions options;
    options.cacheFolder = temp.home() / "cache";
    options.energy = {{0, 2, 1.0}};
    options.personPrint = std::vector<std::uint8_t>{1, 2, 3};
    for (double t = 0; t < 2.0; t += 0.1)
        options.existingTimes.push_back(t);
    std::vector<Report> reports;
    try {
        analyzeOnWorker(master, options, &reports);
        FAIL() << "expected noFrames";
    } catch (const MediaAnalyzerError& error) {
        EXPECT_EQ(error.value(), MediaAnalyzerError::Case::noFrames);
        EXPECT_STREQ(error.what(), "No frames could be decoded from the video.");
    }
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].text, "Scored stills already on the wall");
    EXPECT_DOUBLE_EQ(reports[1].fraction, 0.80);

    // Without the person the top-up pass fills the budget beside the held stills.
    options.personPrint.reset();
    options.existingTimes = {0.5};
    const MediaAnalysisResult topUp = analyzeOnWorker(master, options);
    EXPECT_FALSE(topUp.frames.empty());
}

// A sound-only file must fail. Either the read failure or the missing-video message is accepted,
// depending on which step refuses it.
TEST_F(MediaAnalyzerRunTest, FileWithoutPictureEndsTheRun) {
    QM_REQUIRE_FFMPEG();
    const fs::path sound =
        test::makeMedia(temp.home(), "tone.m4a", test::args({test::testTone(1), {"-c:a", "aac"}}));
    ASSERT_FALSE(sound.empty());
    MediaAnalysisOptions options;
    options.cacheFolder = temp.home() / "cache";
    // The preparation already refuses a file without a picture; should it
    // pass one on, the run itself refuses it.
    try {
        analyzeOnWorker(sound, options);
        FAIL() << "expected an error";
    } catch (const std::exception& error) {
        const std::string text = error.what();
        EXPECT_TRUE(text == "Quillmark could not read this file. The original was not changed." ||
                    text == "The selected file does not contain a video track.")
            << text;
    }
}

// For each stage, the report callback requests a stop as soon as a report starting with that
// stage's text appears. The run must then end by throwing Cancelled. A fresh reports list per
// stage keeps the two runs apart.
TEST_F(MediaAnalyzerRunTest, CancellingEndsTheRunWithCancelled) {
    QM_REQUIRE_FFMPEG();
    const fs::path master = cutMaster(temp.home());
    ASSERT_FALSE(master.empty());
    MediaAnalysisOptions options;
    options.cacheFolder = temp.home() / "cache";
    // While the sound is mapped, and while stills are being scored.
    for (const std::string stage : {"Mapping audio energy", "Scoring stills  3 / "}) {
        std::vector<Report> reports;
        EXPECT_THROW(analyzeOnWorker(master, options, &reports,
                                     [&](std::stop_source& stop, const Report& report) {
                                         if (report.text.rfind(stage, 0) == 0)
                                             stop.request_stop();
                                     }),
                     Cancelled)
            << stage;
    }
}

} // namespace
} // namespace quillmark
