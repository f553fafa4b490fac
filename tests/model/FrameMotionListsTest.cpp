/*
 * Exercises the list rules for candidate stills and motion clips: sorting, nearest-frame lookup,
 * merging analysis batches with the user's current and previous lists, tagging a person, choosing
 * hero stills and export sets, dissolving wide duplicate groups and picking a poster thumbnail.
 * Small builders make frames and motions with fresh random ids, and the times, starts and
 * freshness helpers reduce results to plain vectors for comparison. The merge results shown list
 * fresh records first and then go by time, and a new record that lands too near an existing one is
 * dropped.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/FrameMotionLists.h"

namespace quillmark {
namespace {

// Each frame gets a new random id, so a merge can match it only to a frame whose id was copied
// from it. The thumbnail path is built from the time, so frames at different times get different
// paths.
CandidateFrame frameAt(double timestamp, double aesthetic = 0) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = timestamp;
    frame.thumbnailPath = "/thumbs/" + std::to_string(timestamp) + ".jpg";
    frame.scores.aesthetic = aesthetic;
    return frame;
}

CandidateFrame kept(CandidateFrame frame) {
    frame.isSelected = true;
    return frame;
}

CandidateFrame hero(CandidateFrame frame) {
    frame.isHero = true;
    return frame;
}

// Every motion lasts three seconds, so only the start varies between motions.
MotionCandidate motionAt(double start) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.start = start;
    motion.duration = 3;
    return motion;
}

std::vector<double> times(const std::vector<CandidateFrame>& frames) {
    std::vector<double> result;
    for (const auto& frame : frames)
        result.push_back(frame.timestamp);
    return result;
}

std::vector<double> starts(const std::vector<MotionCandidate>& motions) {
    std::vector<double> result;
    for (const auto& motion : motions)
        result.push_back(motion.start);
    return result;
}

// Works for both frames and motions, since both carry isFresh.
std::vector<bool> freshness(const auto& records) {
    std::vector<bool> result;
    for (const auto& record : records)
        result.push_back(record.isFresh);
    return result;
}

TEST(FrameMotionLists, SortFramesPutsFreshFirstThenTimeAndIsStable) {
    CandidateFrame a = frameAt(5), b = frameAt(1), c = frameAt(3), d = frameAt(3);
    c.isFresh = true;
    d.isFresh = true;
    d.thumbnailPath = "second";
    std::vector<CandidateFrame> frames = {a, d, b, c};
    sortFrames(frames);
    // d and c are fresh, so they lead at 3 and 3, followed by b at 1 and a at 5. Order goes by
    // time within each freshness class, and equal times keep their input order.
    EXPECT_EQ(times(frames), (std::vector<double>{3, 3, 1, 5}));
    EXPECT_EQ(frames[0].thumbnailPath, "second"); // equal frames keep their order
}

TEST(FrameMotionLists, NearestFrameKeepsTheFirstOfEquallyNear) {
    const std::vector<CandidateFrame> frames = {frameAt(1), frameAt(3), frameAt(3.5)};
    EXPECT_EQ(nearestFrame(2, {}), std::nullopt);
    // 2 is 1 away from both 1 and 3, and the first of them wins.
    EXPECT_EQ(nearestFrame(2, frames)->id, frames[0].id);
    EXPECT_EQ(nearestFrame(3.25, frames)->id, frames[1].id); // as near as 3.5
    // Times outside the list go to the nearest end.
    EXPECT_EQ(nearestFrame(-10, frames)->id, frames[0].id);
    EXPECT_EQ(nearestFrame(99, frames)->id, frames[2].id);
}

TEST(FrameMotionLists, MergeFramesOfAFirstBatch) {
    const std::vector<CandidateFrame> analysed = {frameAt(5), frameAt(1), frameAt(1.1), frameAt(3),
                                                  frameAt(0.95)};
    const auto result = mergeFrames({}, analysed, {});
    // 1.1 and 0.95 fall within a tenth of a second of 1, which comes before them in the batch, so
    // only 1 stays. Every frame of a first batch is fresh.
    EXPECT_EQ(times(result), (std::vector<double>{1, 3, 5}));
    EXPECT_EQ(freshness(result), (std::vector<bool>{true, true, true}));
}

TEST(FrameMotionLists, MergeFramesDropsTimeClashesWithEarlierFrames) {
    const struct {
        double previous, analysed;
        bool added;
    } cases[] = {
        {10, 10.125, false},
        {10, 10.25, true},
        {0.25, 0.45, true}, // exactly 0.2 apart: no clash
        {10, 9.9, false},
    };
    // Each case passes the one previous frame as both the current list and the previous list, so
    // the result holds the analysed frame as well only when the two do not clash. Gaps of 0.1 and
    // 0.125 clash, while 0.2 and 0.25 do not.
    for (const auto& c : cases) {
        const CandidateFrame previous = frameAt(c.previous);
        const auto result = mergeFrames({previous}, {frameAt(c.analysed)}, {previous});
        EXPECT_EQ(result.size(), c.added ? 2u : 1u) << c.analysed;
    }
}

TEST(FrameMotionLists, MergeFramesKeepsTheUsersWork) {
    // The user kept, cropped and tagged a frame of the running analysis.
    CandidateFrame edited = kept(frameAt(20));
    edited.cropMode = FrameCropMode::portrait;
    edited.manualCrops = {{"4:5", FrameCropWindow{0.1, 0.1, 0.5, 0.8}}};
    edited.tags = {"sunset"};
    edited.personIDs = {Uuid::random()};
    edited.rescuedPath = "/rescues/a.png";
    edited.rescueAccepted = true;
    CandidateFrame reanalysed = frameAt(20, 0.9);
    // Sharing the id makes the reanalysed frame the same still as the edited one.
    reanalysed.id = edited.id;
    reanalysed.thumbnailPath = "/thumbs/new.jpg";
    reanalysed.isHero = true;

    // A frame the analysis marks as hero that the user left unkept.
    CandidateFrame unkept = frameAt(30);
    CandidateFrame unkeptAgain = hero(frameAt(30, 0.5));
    unkeptAgain.id = unkept.id;

    // A previous frame in its current (edited) form, and one the batch repeats.
    CandidateFrame previous = frameAt(40);
    CandidateFrame previousNow = kept(previous);
    previousNow.isFresh = true;
    previousNow.tags = {"kept later"};
    CandidateFrame previousAgain = frameAt(40, 0.9);
    previousAgain.id = previous.id;

    // Current frames outside the batch: one kept, one not.
    const CandidateFrame keptElsewhere = kept(frameAt(50));
    const CandidateFrame droppedElsewhere = frameAt(60);
    // A kept current frame that clashes with an analysed one is dropped.
    const CandidateFrame keptButClashing = kept(frameAt(20.1));

    const auto result =
        mergeFrames({edited, unkept, previousNow, keptElsewhere, droppedElsewhere, keptButClashing},
                    {reanalysed, unkeptAgain, previousAgain}, {previous});
    // The fresh frames 20, 30 and 50 come first, then the previous frame 40. droppedElsewhere is
    // gone because it is neither kept nor in the batch, and keptButClashing because 20.1 is too
    // near the analysed 20.
    ASSERT_EQ(times(result), (std::vector<double>{20, 30, 50, 40}));

    CandidateFrame expectedEdited = reanalysed;
    expectedEdited.isSelected = true;
    expectedEdited.cropMode = FrameCropMode::portrait;
    expectedEdited.manualCrops = edited.manualCrops;
    expectedEdited.tags = edited.tags;
    expectedEdited.personIDs = edited.personIDs;
    expectedEdited.rescuedPath = edited.rescuedPath;
    expectedEdited.rescueAccepted = true;
    expectedEdited.isFresh = true;
    EXPECT_EQ(result[0], expectedEdited); // new scores and thumbnail, user's edits, hero kept

    // The analysis's hero mark is dropped because the user had not kept this frame, but its new
    // scores are taken.
    EXPECT_FALSE(result[1].isHero);
    EXPECT_TRUE(result[1].isFresh);
    EXPECT_EQ(result[1].scores, unkeptAgain.scores);

    CandidateFrame expectedKept = keptElsewhere;
    // A kept current frame outside the batch survives and is marked fresh.
    expectedKept.isFresh = true;
    EXPECT_EQ(result[2], expectedKept);

    // Its id is in the previous list, so the batch's repeat is ignored and only freshness is
    // cleared.
    CandidateFrame expectedPrevious = previousNow;
    expectedPrevious.isFresh = false;
    EXPECT_EQ(result[3], expectedPrevious); // the user's version, untouched by the batch
}

TEST(FrameMotionLists, MergeFramesKeepsPreviousFramesAndTheirFreshness) {
    const CandidateFrame previous = frameAt(5);
    const CandidateFrame keptPrevious = kept(frameAt(8));
    // A kept frame the run carried over but that is no longer current keeps
    // its place and is not fresh.
    const auto result = mergeFrames({keptPrevious}, {frameAt(12)}, {previous, keptPrevious});
    // The previous frame 5 stays even though it is not current, and both carried-over frames
    // follow the fresh 12.
    EXPECT_EQ(times(result), (std::vector<double>{12, 5, 8}));
    EXPECT_EQ(freshness(result), (std::vector<bool>{true, false, false}));
}

TEST(FrameMotionLists, MergeNewFramesAddsOnlyFramesThatDoNotClash) {
    CandidateFrame current = frameAt(10);
    current.isFresh = true;
    const auto result = mergeNewFrames({current}, {frameAt(10.1), frameAt(4), frameAt(4.15), frameAt(10.3)});
    // 10.1 clashes with the current 10, and 4.15 with 4 at 0.15 apart, so only 4 and 10.3 are
    // added as fresh, and the current 10 loses its freshness.
    EXPECT_EQ(times(result), (std::vector<double>{4, 10.3, 10}));
    EXPECT_EQ(freshness(result), (std::vector<bool>{true, true, false}));
}

TEST(FrameMotionLists, ReconcileFramesForOnePerson) {
    const Uuid ada = Uuid::random();
    const CandidateFrame beside = frameAt(20);
    const CandidateFrame far = frameAt(50);
    const CandidateFrame found = frameAt(20.1);
    CandidateFrame alreadyTagged = frameAt(70);
    alreadyTagged.personIDs = {ada};
    const CandidateFrame other = frameAt(90);

    // Without a person the matching frames are added untagged.
    auto untagged = reconcileFrames({beside, far}, {found, alreadyTagged, other}, std::nullopt, {found.id});
    // found at 20.1 is too near beside at 20, so beside stays and found is not added. Without a
    // person, alreadyTagged and other are left out too.
    EXPECT_EQ(times(untagged), (std::vector<double>{20, 50}));
    for (const auto& frame : untagged)
        EXPECT_TRUE(frame.personIDs.empty());
    const auto foundFar = reconcileFrames({far}, {found, alreadyTagged, other}, std::nullopt, {found.id});
    // With no frame near it, the found frame itself is added, still untagged.
    EXPECT_EQ(times(foundFar), (std::vector<double>{20.1, 50}));
    EXPECT_TRUE(foundFar[0].personIDs.empty());

    // With the person, a still beside a found one is tagged too, only once.
    auto merged = reconcileFrames({beside, far}, {found, alreadyTagged, other}, ada, {found.id});
    // Running the merge a second time must not add a second copy of the person's id.
    merged = reconcileFrames(merged, {found, alreadyTagged, other}, ada, {found.id});
    // 70 joins because it already carries the person, other at 90 stays out, and far is not beside
    // any found still, so it stays untagged.
    ASSERT_EQ(times(merged), (std::vector<double>{20, 50, 70}));
    EXPECT_EQ(merged[0].personIDs, (std::vector<Uuid>{ada}));
    EXPECT_TRUE(merged[1].personIDs.empty());
    EXPECT_EQ(merged[2].personIDs, (std::vector<Uuid>{ada}));
    EXPECT_TRUE(merged[2].isFresh == false);
}

TEST(FrameMotionLists, AddingPerson) {
    const Uuid ada = Uuid::random();
    CandidateFrame frame = frameAt(1);
    // With no person the record comes back equal, and adding an id already present leaves a single
    // copy.
    EXPECT_EQ(addingPerson(frame, std::nullopt), frame);
    EXPECT_EQ(addingPerson(frame, ada).personIDs, (std::vector<Uuid>{ada}));
    EXPECT_EQ(addingPerson(addingPerson(frame, ada), ada).personIDs, (std::vector<Uuid>{ada}));
    MotionCandidate motion = motionAt(1);
    EXPECT_EQ(addingPerson(motion, std::nullopt), motion);
    EXPECT_EQ(addingPerson(addingPerson(motion, ada), ada).personIDs, (std::vector<Uuid>{ada}));
}

TEST(FrameMotionLists, MergeMotions) {
    MotionCandidate current = motionAt(10);
    current.isFresh = true;
    const auto result =
        mergeMotions({current}, {motionAt(10.8), motionAt(10.7), motionAt(30), motionAt(30.5), motionAt(2)});
    // 2, 10.8 and 30 are added as fresh ahead of the current 10, which loses its freshness, while
    // 10.7 and 30.5 are dropped as too near motions already present.
    EXPECT_EQ(starts(result), (std::vector<double>{2, 10.8, 30, 10}));
    EXPECT_EQ(freshness(result), (std::vector<bool>{true, true, true, false}));

    const auto marked = markMotions({motionAt(5), motionAt(1)}, true);
    // markMotions sets every motion's freshness to the flag and keeps the order.
    EXPECT_EQ(starts(marked), (std::vector<double>{5, 1}));
    EXPECT_EQ(freshness(marked), (std::vector<bool>{true, true}));
    EXPECT_EQ(freshness(markMotions(marked, false)), (std::vector<bool>{false, false}));
}

TEST(FrameMotionLists, HeroStills) {
    const auto a = kept(hero(frameAt(1, 0.2))), b = kept(hero(frameAt(2, 0.9))),
               c = kept(hero(frameAt(3, 0.5)));
    const auto unkeptHero = hero(frameAt(4, 1.0));
    const struct {
        std::vector<CandidateFrame> frames;
        int limit;
        std::vector<double> expected;
    } cases[] = {
        {{a, b, c, unkeptHero}, 0, {2}},
        {{a, b, c}, 2, {2, 3}},
        {{a, b, c}, 10, {2, 3, 1}},
        {{kept(frameAt(1, 0.1)), kept(frameAt(2, 0.7)), kept(frameAt(3, 0.3)), unkeptHero}, 5, {2}},
        {{unkeptHero, frameAt(9)}, 5, {}},
        {{}, 3, {}},
    };
    // Kept heroes come highest aesthetic score first, so 0.9, 0.5 and 0.2 give times 2, 3 and 1 up
    // to the limit, and a limit of 0 still gives the best one. The unkept hero is never chosen
    // despite its 1.0 score. With no kept hero only the single best kept frame is returned, and
    // with nothing kept the list is empty.
    for (const auto& c : cases)
        EXPECT_EQ(times(heroStills(c.frames, c.limit)), c.expected);
}

TEST(FrameMotionLists, ExportSelections) {
    QuillmarkProject nothingKept;
    nothingKept.frames = {frameAt(9), hero(frameAt(7)), frameAt(1), hero(frameAt(3))};
    nothingKept.motions = {motionAt(8), motionAt(2)};
    nothingKept.socialVersions = {SocialVersion{}, SocialVersion{}};
    for (auto& version : nothingKept.socialVersions)
        version.isKept = false;
    // With nothing kept every still is exported, heroes first by time (3 and 7), then the rest by
    // time (1 and 9). Motions go by start, and all social versions are taken.
    EXPECT_EQ(times(framesForExport(nothingKept)), (std::vector<double>{3, 7, 1, 9}));
    EXPECT_EQ(starts(motionsForExport(nothingKept)), (std::vector<double>{2, 8}));
    EXPECT_EQ(socialVersionsForExport(nothingKept).size(), 2u);

    // One kept social version: no stills and no motions are taken.
    QuillmarkProject versionKept = nothingKept;
    versionKept.socialVersions[1].isKept = true;
    EXPECT_TRUE(framesForExport(versionKept).empty());
    EXPECT_TRUE(motionsForExport(versionKept).empty());
    ASSERT_EQ(socialVersionsForExport(versionKept).size(), 1u);
    // Only the kept version is taken, matched by its id.
    EXPECT_EQ(socialVersionsForExport(versionKept)[0].id, versionKept.socialVersions[1].id);

    // Kept stills and motions, by time, whatever their freshness.
    QuillmarkProject someKept = nothingKept;
    someKept.frames[0] = kept(someKept.frames[0]);
    someKept.frames[2] = kept(someKept.frames[2]);
    someKept.frames[0].isFresh = true;
    someKept.motions[0].isSelected = true;
    EXPECT_EQ(times(framesForExport(someKept)), (std::vector<double>{1, 9}));
    EXPECT_EQ(starts(motionsForExport(someKept)), (std::vector<double>{8}));
    // With stills kept and no version kept, no social version is exported.
    EXPECT_TRUE(socialVersionsForExport(someKept).empty());
}

TEST(FrameMotionLists, SplitWideDuplicateGroups) {
    const struct {
        std::vector<double> members;
        bool dissolved;
    } cases[] = {
        {{10.0, 11.25}, true},      {{10.0, 11.2}, false}, {{11.2, 10.0, 10.5}, false},
        {{12.0, 10.0, 11.3}, true}, {{10.0}, false},
    };
    for (const auto& c : cases) {
        // Each case puts its members in group 7, then adds an ungrouped frame at 50 and a
        // one-member group 8 at 60 that must be left alone.
        QuillmarkProject project;
        for (double t : c.members) {
            project.frames.push_back(frameAt(t));
            project.frames.back().duplicateGroup = 7;
        }
        project.frames.push_back(frameAt(50));
        project.frames.push_back(frameAt(60));
        project.frames.back().duplicateGroup = 8;
        const auto before = times(project.frames);
        splitWideDuplicateGroups(project);
        EXPECT_EQ(times(project.frames), before);
        for (std::size_t i = 0; i < c.members.size(); ++i)
            EXPECT_EQ(project.frames[i].duplicateGroup.has_value(), !c.dissolved) << c.members[0];
        EXPECT_EQ(project.frames[c.members.size()].duplicateGroup, std::nullopt);
        EXPECT_EQ(project.frames.back().duplicateGroup, 8);
    }
}

TEST(FrameMotionLists, PosterThumbnailPath) {
    QuillmarkProject project;
    EXPECT_EQ(posterThumbnailPath(project), std::nullopt);
    project.frames = {frameAt(1), frameAt(2), hero(frameAt(3)), kept(hero(frameAt(4)))};
    // The first hero's thumbnail is taken even though that frame is unkept and a kept hero follows
    // it.
    EXPECT_EQ(posterThumbnailPath(project), project.frames[2].thumbnailPath);
    project.frames[2].isHero = false;
    project.frames[3].isHero = false;
    // Without any hero the first frame's thumbnail is used, and an empty project gives none.
    EXPECT_EQ(posterThumbnailPath(project), project.frames[0].thumbnailPath);
}

} // namespace
} // namespace quillmark
