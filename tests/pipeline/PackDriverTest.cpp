/*
 * Tests performPack and runPackJob against a recording PackStages, which logs each stage call and
 * can request a stop from inside a chosen stage. performPack picks stages from the job flags, from
 * whether the picture is scored and from whether a master exists. It runs them in the order
 * picture, stems, lyrics, clips, finish and reports each stage boundary to the stages object.
 */
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/PackDriver.h"
#include "platform/foundation/Cancelled.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Records the stages it is asked to run; one of them may stop the job.
class RecordingStages : public PackStages {
  public:
    // Names of the stages, in the order they ran.
    std::vector<std::string> ran;
    // One entry per boundary call: the stage number, with ended appended on the closing call.
    std::vector<std::string> boundaries;
    // Stage whose note triggers the stop; source must be set whenever this is.
    std::optional<std::string> stopIn;
    std::stop_source* source = nullptr;
    std::optional<fs::path> vocalsMade;
    std::optional<fs::path> vocalsSeenByLyrics;

    void picture(PackRun&, std::stop_token) override { note("picture"); }
    void stems(PackRun& run, std::stop_token) override {
        note("stems");
        // Replaces the run's vocal stem with whatever the test planted, which may be nothing.
        run.vocalStem = vocalsMade;
    }
    void lyrics(PackRun& run, std::stop_token) override {
        vocalsSeenByLyrics = run.vocalStem;
        note("lyrics");
    }
    void clips(PackRun&, std::stop_token) override { note("clips"); }
    void finish(PackRun&, std::stop_token) override { note("finish"); }
    void boundary(PackStage stage, bool ended) override {
        boundaries.push_back(std::to_string(static_cast<int>(stage)) + (ended ? " ended" : ""));
    }

  private:
    void note(const std::string& stage) {
        ran.push_back(stage);
        // The stop is requested after the stage is recorded, so the stopping stage itself counts
        // as run.
        if (stopIn == stage)
            source->request_stop();
    }
};

PackRun runOf(const PackJob& job, bool scorePicture, bool hasMaster, const fs::path& audio) {
    PackRun run;
    run.context.job = job;
    run.context.scorePicture = scorePicture;
    // Without a master only audio is set, which is the song-only case.
    if (hasMaster)
        run.master = audio;
    run.audio = audio;
    return run;
}

TEST(PackDriverTest, StagesFollowTheFlagsInOrder) {
    test::TempHome home;
    const fs::path audio = test::writeTextFile(home.home() / "song.wav", "sound");
    PackJob stems;
    stems.stems = true;
    PackJob clipsOnly;
    clipsOnly.writeMotionFiles = true;
    PackJob everything = clipsOnly;
    everything.stems = everything.transcribe = true;
    PackJob lyricsOnly;
    lyricsOnly.transcribe = true;

    struct Case {
        const char* name;
        PackJob job;
        bool scorePicture;
        bool hasMaster;
        std::vector<std::string> stages;
    };
    // Clips need the lyrics stage first unless the picture is scored; scoring alone cuts clips
    // with no flag set; without a master the picture stage is skipped even when scoring.
    const std::vector<Case> cases{
        {"stems only, stills present", stems, false, true, {"stems", "finish"}},
        {"everything, scoring", everything, true, true, {"picture", "stems", "lyrics", "clips", "finish"}},
        {"clips without picture work need energy first",
         clipsOnly,
         false,
         true,
         {"lyrics", "clips", "finish"}},
        {"clips after scoring skip lyrics", clipsOnly, true, true, {"picture", "clips", "finish"}},
        {"scoring alone still cuts clips", PackJob{}, true, true, {"picture", "clips", "finish"}},
        {"song only: no picture stage", everything, true, false, {"stems", "lyrics", "clips", "finish"}},
        {"lyrics only", lyricsOnly, false, true, {"lyrics", "finish"}},
        {"nothing but the finish", PackJob{}, false, true, {"finish"}},
    };
    for (const Case& c : cases) {
        RecordingStages stages;
        PackRun run = runOf(c.job, c.scorePicture, c.hasMaster, audio);
        performPack(run, stages, {});
        EXPECT_EQ(stages.ran, c.stages) << c.name;
        // Every run computes an audio key, even one that runs only the finish.
        EXPECT_FALSE(run.audioKey.empty()) << c.name;
        // In every case the last boundary reported is the finish ending.
        EXPECT_EQ(stages.boundaries.back(), std::to_string(static_cast<int>(PackStage::finish)) + " ended");
    }
}

TEST(PackDriverTest, TheVocalStemOfTheStemsStageReachesTheLyrics) {
    test::TempHome home;
    const fs::path audio = test::writeTextFile(home.home() / "song.wav", "sound");
    PackJob job;
    job.stems = job.transcribe = true;
    RecordingStages stages;
    stages.vocalsMade = home.home() / "vocals.wav";
    PackRun run = runOf(job, false, true, audio);
    // A stale stem from an earlier run must be replaced by the stems stage's result.
    run.vocalStem = home.home() / "left over from before";
    performPack(run, stages, {});
    EXPECT_EQ(stages.vocalsSeenByLyrics, stages.vocalsMade);

    // Without a stems stage the lyrics start with no vocal stem.
    job.stems = false;
    RecordingStages lyricsOnly;
    PackRun second = runOf(job, false, true, audio);
    // With no stems stage the driver clears the stale stem, so the lyrics stage sees none.
    second.vocalStem = home.home() / "left over from before";
    performPack(second, lyricsOnly, {});
    EXPECT_EQ(lyricsOnly.vocalsSeenByLyrics, std::nullopt);
}

TEST(PackDriverTest, AStopInAnyStageRunsNoLaterStageAndNoFinish) {
    test::TempHome home;
    const fs::path audio = test::writeTextFile(home.home() / "song.wav", "sound");
    PackJob everything;
    everything.stems = everything.transcribe = everything.writeMotionFiles = true;
    const std::vector<std::string> order{"picture", "stems", "lyrics", "clips"};
    // A stop in the stage at index at leaves exactly the stages up to and including it recorded,
    // never reaches finish, and throws Cancelled.
    for (std::size_t at = 0; at < order.size(); ++at) {
        std::stop_source source;
        RecordingStages stages;
        stages.stopIn = order[at];
        stages.source = &source;
        PackRun run = runOf(everything, true, true, audio);
        EXPECT_THROW(performPack(run, stages, source.get_token()), Cancelled) << order[at];
        EXPECT_EQ(stages.ran, std::vector<std::string>(order.begin(), order.begin() + at + 1)) << order[at];
    }
}

TEST(PackDriverTest, AJobWithNeitherGrantRunsNoStage) {
    RecordingStages stages;
    PackJobContext context;
    context.job.stems = true;
    // The context has no master or song grant, so the job throws before any stage runs.
    EXPECT_THROW(runPackJob(context, stages, {}), std::exception);
    EXPECT_TRUE(stages.ran.empty());
}

} // namespace
} // namespace quillmark
