/*
 * Pins down how pack jobs are chosen and sequenced: which stages runPack and the review actions
 * ask for, and when the stills count as too few. It also covers how a song-only project trims a
 * job, where picture scoring resumes, which status line a job shows first, and which stage follows
 * another. The helpers build a 180 s master project whose stills are spread evenly over its
 * length, so a case varies only the still and motion counts and the pack config. Each test is
 * table driven and streams the case name or key values into its failures.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/PackDispatch.h"
#include "pipeline/PackJob.h"
#include "pipeline/PackJobContext.h"

namespace quillmark {
namespace {

// Shared non-empty byte blob used as a source or audio bookmark and as a person print.
std::vector<std::uint8_t> grant() {
    return {1, 2, 3};
}

// Stills every `step` seconds from `from` up to `to`, both included.
std::vector<CandidateFrame> stillsAt(double from, double to, double step) {
    std::vector<CandidateFrame> frames;
    // The 1e-9 slack keeps the last still at `to` when repeated additions of step land a hair
    // above it.
    for (double time = from; time <= to + 1e-9; time += step) {
        CandidateFrame frame;
        frame.timestamp = time;
        frames.push_back(frame);
    }
    return frames;
}

// Builds a 180 s master with the given pack config, exactly `stills` stills and `motions`
// default-constructed motions.
QuillmarkProject masterProject(PackConfig config, std::size_t stills, std::size_t motions) {
    QuillmarkProject project;
    project.sourceBookmark = grant();
    project.sourceDuration = 180;
    project.pack = config;
    // Stills spread over the whole master, so they cover the range.
    project.frames =
        stills == 0 ? std::vector<CandidateFrame>{}
                    : stillsAt(0, 178, 178.0 / static_cast<double>(std::max<std::size_t>(stills - 1, 1)));
    // The max with 1 keeps the step finite when stills is 1. That step is 178, so stillsAt yields
    // stills at 0 and 178, and resize keeps only the first; the count therefore always equals the
    // argument.
    project.frames.resize(stills);
    project.motions.resize(motions);
    return project;
}

PackConfig counts(int heroes, int social, int motions) {
    PackConfig config;
    config.heroCount = heroes;
    config.socialCount = social;
    config.motionCount = motions;
    return config;
}

TEST(PackJobTest, StillsFallShortBelowTheQuarterOfTheSocialCountAndAtLeastEight) {
    struct Case {
        int socialCount;
        std::size_t stills;
        bool short_;
    };
    // The pairs put the threshold at a quarter of socialCount rounded down: 35 needs 8 (35 / 4 =
    // 8.75), 36 needs 9, and 100 and 102 both need 25; one still fewer is short.
    for (const Case& c : std::vector<Case>{{35, 7, true},
                                           {35, 8, false},
                                           {36, 8, true},
                                           {36, 9, false},
                                           {100, 24, true},
                                           {100, 25, false},
                                           {102, 24, true},
                                           {102, 25, false}}) {
        // The stills span the whole master, so only their number can make them fall short.
        const QuillmarkProject project = masterProject(counts(1, c.socialCount, 1), c.stills, 1);
        EXPECT_EQ(stillsFallShort(project), c.short_) << c.socialCount << " / " << c.stills;
    }
}

TEST(PackJobTest, RunPackRequestsFollowTheEffectiveConfig) {
    struct Case {
        std::string name;
        QuillmarkProject project;
        std::optional<PackJob> expected;
    };
    // The job a well-stocked master gets; fullRefresh adds a fresh picture pass on top.
    PackJob full;
    full.picture = full.stems = full.transcribe = full.timeline = full.markHeroes = full.socialAdd =
        full.writeMotionFiles = true;
    PackJob fullRefresh = full;
    fullRefresh.refreshPicture = true;

    // A stored pack of another preset is ignored: the press defaults apply.
    QuillmarkProject otherPreset = masterProject(counts(0, 0, 0), 0, 0);
    // Setting the press preset on a project whose stored config is all zero shows that the stored
    // pack is ignored for another preset.
    otherPreset.preset = PackPreset::press;
    // Press defaults: no stems, lyrics or verticals.
    PackJob pressJob;
    pressJob.picture = pressJob.refreshPicture = pressJob.timeline = pressJob.markHeroes = true;
    pressJob.writeMotionFiles = true;

    PackJob zeroCounts;
    // With every count at zero and no stills, the expected job drops picture, heroes and clip
    // files but still asks for stems, lyrics, timeline and socialAdd.
    zeroCounts.stems = zeroCounts.transcribe = zeroCounts.timeline = zeroCounts.socialAdd = true;

    // A project with only an audio bookmark and zero counts still gets the four audio stages.
    QuillmarkProject songOnly;
    songOnly.audioBookmark = grant();
    songOnly.pack = counts(0, 0, 0);
    PackJob audioWork;
    audioWork.stems = audioWork.transcribe = audioWork.timeline = audioWork.writeMotionFiles = true;

    // The default config accepts 25 stills with 7 motions, and one still or one motion fewer adds
    // refreshPicture. With counts 30, 100, 1, having no motions forces a refresh. With motionCount
    // 0, one motion needs none and writeMotionFiles is dropped.
    const std::vector<Case> cases{
        {"enough stills and clips", masterProject(PackConfig(), 25, 7), full},
        {"too few stills", masterProject(PackConfig(), 24, 7), fullRefresh},
        {"motionCount 15 needs 7 clips", masterProject(PackConfig(), 25, 6), fullRefresh},
        {"motionCount 1 needs one clip", masterProject(counts(30, 100, 1), 25, 0),
         [] {
             PackJob job;
             job.picture = job.refreshPicture = job.stems = job.transcribe = job.timeline = true;
             job.markHeroes = job.socialAdd = job.writeMotionFiles = true;
             return job;
         }()},
        {"motionCount 0 needs one clip too", masterProject(counts(30, 100, 0), 25, 1),
         [] {
             PackJob job;
             job.picture = job.stems = job.transcribe = job.timeline = job.markHeroes = job.socialAdd = true;
             return job;
         }()},
        {"all counts 0", masterProject(counts(0, 0, 0), 0, 0), zeroCounts},
        {"stored pack of another preset", otherPreset, pressJob},
        {"song only", songOnly, audioWork},
        {"neither master nor song", QuillmarkProject{}, std::nullopt},
    };
    // A project with neither bookmark yields nullopt, so runPack is compared as an optional.
    for (const Case& c : cases)
        EXPECT_EQ(PackRequests::runPack(c.project), c.expected) << c.name;
}

TEST(PackJobTest, ReviewActionRequests) {
    // covered has 30 spread stills and 3 motions, sparse 3 stills, empty none; all three use the
    // default config.
    const QuillmarkProject covered = masterProject(PackConfig(), 30, 3);
    const QuillmarkProject sparse = masterProject(PackConfig(), 3, 0);
    const QuillmarkProject empty = masterProject(PackConfig(), 0, 0);

    // Enough stills covering the range: an empty request, still handed on.
    EXPECT_EQ(PackRequests::scoreStills(&covered), PackJob{});
    // scoreStills asks for picture when there is no project or no stills, and adds refreshPicture
    // when the stills are too few.
    PackJob picture;
    picture.picture = true;
    EXPECT_EQ(PackRequests::scoreStills(nullptr), picture);
    EXPECT_EQ(PackRequests::scoreStills(&empty), picture);
    picture.refreshPicture = true;
    EXPECT_EQ(PackRequests::scoreStills(&sparse), picture);

    // In both cases analyzeBestMoments adds heroes and clip files to the picture stage.
    PackJob best;
    best.picture = best.markHeroes = best.writeMotionFiles = true;
    EXPECT_EQ(PackRequests::analyzeBestMoments(&covered), best);
    best.refreshPicture = true;
    EXPECT_EQ(PackRequests::analyzeBestMoments(&sparse), best);

    PackJob batch;
    batch.picture = batch.refreshPicture = batch.transcribe = true;
    batch.markHeroes = batch.socialAdd = batch.writeMotionFiles = true;
    EXPECT_EQ(PackRequests::runBatch(&sparse), batch);
    // Without a project runBatch drops the refresh and the transcription but keeps the other
    // stages.
    batch.refreshPicture = batch.transcribe = false;
    EXPECT_EQ(PackRequests::runBatch(nullptr), batch);

    // Continuing never asks for the plain picture stage.
    PackJob resume;
    // For a covered project continuePack keeps just heroes and clip files.
    resume.markHeroes = resume.writeMotionFiles = true;
    EXPECT_EQ(PackRequests::continuePack(covered), resume);
}

TEST(PackJobTest, SongOnlyJobsKeepOnlyTheirAudioWork) {
    PackJob heroes;
    heroes.markHeroes = true;
    heroes.personID = Uuid::random();
    PackJob audioWork;
    audioWork.stems = audioWork.transcribe = audioWork.timeline = audioWork.writeMotionFiles = true;
    // A heroes-only request becomes the four audio stages, while one asking for timeline and
    // picture keeps only its timeline, so the result depends on what the job asked for.
    EXPECT_EQ(songOnlyJob(heroes), audioWork);

    PackJob timeline;
    timeline.timeline = timeline.picture = true;
    PackJob timelineOnly;
    timelineOnly.timeline = true;
    EXPECT_EQ(songOnlyJob(timeline), timelineOnly);
}

TEST(PackJobTest, WindowResumePointAndFirstStatus) {
    // 120 stills up to 40 s of a 180 s master do not cover the range.
    QuillmarkProject partial = masterProject(PackConfig(), 0, 0);
    // 120 stills evenly from 0 to 40 s: the last sits at 40 * 119 / 119 = 40 s, well short of the
    // 180 s end.
    partial.frames.resize(120);
    for (std::size_t i = 0; i < partial.frames.size(); ++i)
        partial.frames[i].timestamp = 40.0 * static_cast<double>(i) / 119;
    QuillmarkProject nearEnd = partial;
    // Moving the last still to 178.5 s, 1.5 s before the end, makes the cases expect no resume
    // point.
    nearEnd.frames.back().timestamp = 178.5;

    PackJob refresh;
    refresh.refreshPicture = true;
    PackJob findMore = refresh;
    findMore.findMore = true;
    PackJob person = findMore;
    // person carries refresh, findMore and a print together.
    person.personPrint = grant();

    struct Case {
        std::string name;
        const QuillmarkProject& project;
        PackJob job;
        PackStartPoint expected;
    };
    // A resume at the last still pairs with factor 0.5. Starting over under findMore or a person
    // print gives 0.22, while a plain refresh that cannot resume keeps 0.5.
    const std::vector<Case> cases{
        {"resumes at the last still", partial, refresh, {0, 180, 40.0, 0.5}},
        {"last still too near the end", nearEnd, refresh, {0, 180, std::nullopt, 0.5}},
        {"find more from the start", nearEnd, findMore, {0, 180, std::nullopt, 0.22}},
        {"find more resumes", partial, findMore, {0, 180, 40.0, 0.5}},
        {"a person always from the start", partial, person, {0, 180, std::nullopt, 0.22}},
    };
    for (const Case& c : cases) {
        const PackStartPoint start = packStartPoint(c.project, c.job);
        EXPECT_EQ(start.windowStart, c.expected.windowStart) << c.name;
        EXPECT_EQ(start.windowEnd, c.expected.windowEnd) << c.name;
        // Presence is asserted first so the dereferences below are valid; the time is compared
        // with a tolerance because it comes from floating arithmetic.
        ASSERT_EQ(start.resumeTime.has_value(), c.expected.resumeTime.has_value()) << c.name;
        if (start.resumeTime) {
            EXPECT_NEAR(*start.resumeTime, *c.expected.resumeTime, 1e-9) << c.name;
        }
        EXPECT_EQ(start.pictureFactor, c.expected.pictureFactor) << c.name;
    }

    // With scoring on, the first status shows the resume time 00:40 against the window end 03:00,
    // not the window start.
    EXPECT_EQ(firstPackStatus(refresh, true, packStartPoint(partial, refresh), {}, true),
              "Scoring stills  00:40 / 03:00");
}

TEST(PackJobTest, FirstStatusTakesTheFirstRuleThatApplies) {
    PackJob heroes;
    heroes.markHeroes = true;
    PackJob clips;
    clips.writeMotionFiles = true;
    PackJob stems;
    stems.stems = true;
    // Window from 10 to 70 s with no resume point, printed below as 00:10 / 01:10.
    const PackStartPoint window{10, 70, std::nullopt, 0.5};

    struct Case {
        PackJob job;
        bool scoring;
        PackAudioPlan audio;
        bool hasMaster;
        std::string expected;
    };
    // The audio plan is four positional flags. Here the third with the fourth yields "Splitting
    // stems", the fourth alone "Transcribing lyrics", and the first or second reports existing
    // work even for a heroes job. With none set, clips read differently with and without a master,
    // then heroes, then "Working".
    const std::vector<Case> cases{
        {heroes, true, {}, true, "Generating hero stills  00:10 / 01:10"},
        {stems, false, {false, false, true, true}, true, "Splitting stems"},
        {stems, false, {false, false, false, true}, true, "Transcribing lyrics"},
        // Existing audio work shows whether or not the job asks for it.
        {heroes, false, {true, false, false, false}, true, "Using existing vocals"},
        {heroes, false, {true, true, false, false}, true, "Using existing transcript"},
        {heroes, false, {false, true, false, false}, true, "Using existing transcript"},
        {clips, false, {}, true, "Cutting clips at local audio peaks and lyric hits."},
        {clips, false, {}, false, "Building clips"},
        {heroes, false, {}, true, "Selecting heroes"},
        {PackJob{}, false, {}, true, "Working"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstPackStatus(c.job, c.scoring, window, c.audio, c.hasMaster), c.expected) << c.expected;
}

TEST(PackJobTest, ScoringRunsForARefreshOrForPictureWithoutStills) {
    QuillmarkProject withStills = masterProject(PackConfig(), 3, 0);
    QuillmarkProject noStills = masterProject(PackConfig(), 0, 0);
    QuillmarkProject songOnly;
    songOnly.audioBookmark = grant();
    PackJob picture;
    picture.picture = true;
    PackJob refresh;
    refresh.refreshPicture = true;
    // Stills already present skip scoring for a plain picture job; refreshPicture scores even with
    // stills, but not for a project that only has audio.
    EXPECT_FALSE(scoresPicture(withStills, picture));
    EXPECT_TRUE(scoresPicture(noStills, picture));
    EXPECT_TRUE(scoresPicture(withStills, refresh));
    EXPECT_FALSE(scoresPicture(songOnly, refresh));
}

TEST(PackJobTest, DispatchRuleNamesTheNextStage) {
    PackJob stems;
    stems.stems = true;
    PackJob clips;
    clips.writeMotionFiles = true;
    PackJob all = clips;
    all.stems = all.transcribe = true;

    struct Case {
        PackStage after;
        PackJob job;
        bool scorePicture;
        PackStage expected;
    };
    // After picture, a stems-only job goes to stems. A clips job without scored picture passes
    // through lyrics first. With scored picture, even an empty job goes on to clips, and an empty
    // job without scoring finishes.
    const std::vector<Case> cases{
        {PackStage::picture, stems, false, PackStage::stems},
        {PackStage::stems, stems, false, PackStage::finish},
        // Audio moments need the energy map before clips when no picture is scored.
        {PackStage::picture, clips, false, PackStage::lyrics},
        {PackStage::picture, clips, true, PackStage::clips},
        {PackStage::picture, PackJob{}, true, PackStage::clips},
        {PackStage::stems, all, true, PackStage::lyrics},
        {PackStage::lyrics, all, false, PackStage::clips},
        {PackStage::clips, all, true, PackStage::finish},
        {PackStage::picture, PackJob{}, false, PackStage::finish},
    };
    // Stages are printed as ints in failure messages.
    for (const Case& c : cases)
        EXPECT_EQ(nextPackStage(c.after, c.job, c.scorePicture), c.expected)
            << static_cast<int>(c.after) << " → " << static_cast<int>(c.expected);
}

} // namespace
} // namespace quillmark
