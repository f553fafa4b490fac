/*
 * Tests applyPackJob on a small project: how the job flags decide the number of motion clips, that
 * clips stay ordered by start, and that every job leaves the project ready at full progress with
 * earlier error and resume marks kept. Here audio-only jobs give six clips although the pack asks
 * for three, while picture work follows the pack's count.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pipeline/ApplyPackJob.h"
#include "support/TranscriptBuilders.h"

namespace quillmark {
namespace {

// A 60-s project whose pack asks for 3 clips, with ten lyric lines 5 s apart
// and, when asked, twenty scored stills.
QuillmarkProject projectForClips(bool withStills) {
    QuillmarkProject project;
    project.sourceDuration = 60;
    PackConfig config(project.preset);
    config.motionCount = 3;
    project.setPack(config);
    for (int i = 0; i < 10; ++i)
        project.transcript.push_back(test::line(2 + 5.0 * i, 2, "line " + std::to_string(i)));
    if (withStills)
        for (int i = 0; i < 20; ++i) {
            CandidateFrame frame;
            frame.id = Uuid::random();
            // Stills fall every 3 s from 1.5 to 58.5 s, with sharpness rising from 0.4 to 0.78, so
            // later stills are sharper.
            frame.timestamp = 1.5 + 3.0 * i;
            frame.scores.sharpness = 0.4 + 0.02 * i;
            frame.scores.aesthetic = 0.5;
            project.frames.push_back(frame);
        }
    return project;
}

TEST(ApplyPackJobTest, AudioWorkTopsClipsUpToSixWhileThePictureUsesThePacksCount) {
    struct Case {
        const char* name;
        std::function<void(PackJob&)> set;
        bool withStills;
        std::size_t lowest;
        std::size_t highest;
        // Defaults to true; only the merged case expects stale clips.
        bool allFresh = true;
    };
    // Each row gives the allowed clip count: audio flags give exactly six, hero marking alone
    // gives none, the picture alone one to three, and picture plus clip files four to nine.
    const std::vector<Case> cases{
        {"clip files", [](PackJob& j) { j.writeMotionFiles = true; }, false, 6, 6},
        {"timeline", [](PackJob& j) { j.timeline = true; }, false, 6, 6},
        {"transcription", [](PackJob& j) { j.transcribe = true; }, false, 6, 6},
        {"stems", [](PackJob& j) { j.stems = true; }, false, 6, 6},
        {"heroes only", [](PackJob& j) { j.markHeroes = true; }, false, 0, 0},
        {"picture", [](PackJob& j) { j.picture = true; }, true, 1, 3},
        // The audio merge keeps the picture's clips, no longer fresh.
        {"picture and clip files", [](PackJob& j) { j.refreshPicture = j.writeMotionFiles = true; }, true, 4,
         9, false},
    };
    for (const Case& c : cases) {
        QuillmarkProject project = projectForClips(c.withStills);
        PackJob job;
        c.set(job);
        applyPackJob(project, job);
        EXPECT_GE(project.motions.size(), c.lowest) << c.name;
        EXPECT_LE(project.motions.size(), c.highest) << c.name;
        // Compared with the row's flag, so a merged run that left every clip fresh also fails.
        EXPECT_EQ(std::all_of(project.motions.begin(), project.motions.end(),
                              [](const MotionCandidate& motion) { return motion.isFresh; }),
                  c.allFresh)
            << c.name;
        // Non-strict order: clips with equal starts still pass.
        EXPECT_TRUE(std::is_sorted(project.motions.begin(), project.motions.end(),
                                   [](const auto& a, const auto& b) { return a.start < b.start; }))
            << c.name;
    }
}

TEST(ApplyPackJobTest, EveryJobEndsReadyAndKeepsTheErrorAndResumeMarks) {
    QuillmarkProject project = projectForClips(false);
    project.phase = JobPhase::analyzing;
    project.progress = 0.4;
    project.lastError = "Earlier failure.";
    project.needsResume = true;
    // A default-constructed job, with no flag set.
    applyPackJob(project, PackJob{});
    EXPECT_EQ(project.phase, JobPhase::ready);
    EXPECT_EQ(project.progress, 1.0);
    EXPECT_EQ(project.lastError, "Earlier failure.");
    EXPECT_TRUE(project.needsResume);
    // The sections are always worked out again, "All" among them.
    const auto names = SongSection::names(project.socialSections);
    EXPECT_NE(std::find(names.begin(), names.end(), "All"), names.end());
    // With no flag set and no stills, no clips are made.
    EXPECT_TRUE(project.motions.empty());
}

} // namespace
} // namespace quillmark
