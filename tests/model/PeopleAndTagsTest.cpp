/*
 * Checks the helpers that link stills, clips and social versions to people and tags. The tests
 * cover person lookups and face-print matching, tagging a clip with a person seen in a still
 * inside its range, copying tags from the nearest still, choosing a poster image, and building a
 * ClipExportPlan from a clip and a set of export kinds. frameAt, motionAt and versionAt build
 * records at a given time with fresh ids.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ClipExportPlan.h"
#include "model/PeopleAndTags.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

using Print = std::vector<std::uint8_t>;

CandidateFrame frameAt(double timestamp, std::vector<std::string> tags = {}) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = timestamp;
    // Each thumbnail path is built from the timestamp, so every still has its own path and a
    // version's posterPath can name one still.
    frame.thumbnailPath = "/thumbs/" + std::to_string(timestamp) + ".jpg";
    frame.tags = std::move(tags);
    return frame;
}

MotionCandidate motionAt(double start, double duration = 3) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.start = start;
    motion.duration = duration;
    return motion;
}

// A cut carries only its source start, which is all the tag and poster lookups here read.
SocialVersion versionAt(double rangeStart, std::vector<double> cutStarts = {}) {
    SocialVersion version;
    version.rangeStart = rangeStart;
    for (double start : cutStarts) {
        SocialCut cut;
        cut.sourceStart = start;
        version.cuts.push_back(cut);
    }
    return version;
}

TEST(PeopleAndTags, PersonTests) {
    const Uuid ada = Uuid::random();
    CandidateFrame frame = frameAt(1);
    MotionCandidate motion = motionAt(1);
    EXPECT_FALSE(hasPerson(frame, ada));
    EXPECT_FALSE(hasPerson(motion, ada));
    // No person to match means every frame matches.
    EXPECT_TRUE(matchesPerson(frame, std::nullopt));
    EXPECT_FALSE(matchesPerson(frame, ada));
    frame.personIDs = {Uuid::random(), ada};
    motion.personIDs = {ada};
    EXPECT_TRUE(hasPerson(frame, ada));
    EXPECT_TRUE(hasPerson(motion, ada));
    EXPECT_TRUE(matchesPerson(frame, ada));
}

TEST(PeopleAndTags, MatchingPerson) {
    const Uuid ada = Uuid::random();
    CandidateFrame frame = frameAt(1);
    frame.facePrints = {Print{1}, Print{2}};
    std::vector<Print> compared;
    // Records each print compared, so the test can see which prints were tried and in what order.
    const FacePrintComparison same = [&](const Print& given, const Print& candidate) {
        compared.push_back(candidate);
        return given == candidate;
    };

    CandidateFrame listed = frame;
    listed.personIDs = {ada};
    EXPECT_EQ(matchingPerson(listed, ada, Print{2}, same), listed);
    // A person already listed on the frame returns the frame without any comparison.
    EXPECT_TRUE(compared.empty()); // a listed person needs no comparison

    EXPECT_EQ(matchingPerson(frame, ada, Print{2}, same), frame);
    // The given print was compared with the frame's prints in order, and matched the second.
    EXPECT_EQ(compared, (std::vector<Print>{Print{1}, Print{2}}));
    // Without a person there is no match, even with a print.
    EXPECT_EQ(matchingPerson(frame, std::nullopt, Print{9}, same), std::nullopt);
    EXPECT_EQ(matchingPerson(frame, std::nullopt, std::nullopt, same), std::nullopt);
    // An empty comparison also gives no match.
    EXPECT_EQ(matchingPerson(frame, ada, Print{1}, FacePrintComparison{}), std::nullopt);
}

TEST(PeopleAndTags, FacePrintOfAStill) {
    const NamedPerson ada{Uuid::random(), "Ada", Print{7}};
    const NamedPerson bo{Uuid::random(), "Bo", Print{8}};
    CandidateFrame frame = frameAt(1);
    EXPECT_EQ(facePrint(frame, {ada, bo}), std::nullopt);
    frame.personIDs = {bo.id, ada.id};
    // With no print of its own, the still takes the print of the first listed person in the order
    // of the people passed in, not in personIDs order: bo is listed first, yet Ada's print comes
    // back.
    EXPECT_EQ(facePrint(frame, {ada, bo}), Print{7}); // first listed person in the people's order
    frame.facePrints = {Print{3}, Print{4}};
    EXPECT_EQ(facePrint(frame, {ada, bo}), Print{3}); // the still's own print wins
}

TEST(PeopleAndTags, TaggingPersonIncludesBothEndsOfTheClip) {
    const Uuid ada = Uuid::random();
    const auto withAda = [&](double t) {
        CandidateFrame frame = frameAt(t);
        frame.personIDs = {ada};
        return frame;
    };
    // The clip spans 10 to 13 seconds, and both ends count. 13.1 and 9.9 fall outside.
    const MotionCandidate motion = motionAt(10, 3);
    const struct {
        std::vector<CandidateFrame> frames;
        bool tagged;
    } cases[] = {
        {{withAda(13.0)}, true}, {{withAda(10.0)}, true}, {{withAda(13.1)}, false},
        {{withAda(9.9)}, false}, {{frameAt(11)}, false},  {{frameAt(11), withAda(20), withAda(12)}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(taggingPerson(motion, c.frames, ada).personIDs.size(), c.tagged ? 1u : 0u);
}

// A clip with its own tags keeps them. Others take the tags of the still nearest their start, even
// when that still has none: the clip at 20 takes the untagged still at 21 rather than a tagged one
// further away. The clip at 30 is 4 s from 26 and 9 s from 21, so it gets "far".
TEST(PeopleAndTags, TagMotionsFromNearestFrames) {
    MotionCandidate tagged = motionAt(1);
    tagged.tags = {"own"};
    const std::vector<MotionCandidate> motions = {tagged, motionAt(10), motionAt(20), motionAt(30)};
    const std::vector<CandidateFrame> frames = {frameAt(1, {"near one"}), frameAt(9, {"gold"}), frameAt(21),
                                                frameAt(26, {"far"})};
    const auto result = tagMotionsFromNearestFrames(motions, frames);
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0].tags, (std::vector<std::string>{"own"}));
    EXPECT_EQ(result[1].tags, (std::vector<std::string>{"gold"}));
    EXPECT_TRUE(result[2].tags.empty()); // its nearest still has no tags
    EXPECT_EQ(result[3].tags, (std::vector<std::string>{"far"}));
    EXPECT_EQ(result[1].id, motions[1].id);
    // With no stills, the clips come back unchanged.
    EXPECT_EQ(tagMotionsFromNearestFrames(motions, {}), motions);
}

TEST(PeopleAndTags, InheritedTagsAndMissingPosters) {
    const std::vector<CandidateFrame> frames = {frameAt(5, {"poster"}), frameAt(12), frameAt(40, {"cut"}),
                                                frameAt(60, {"range"})};
    SocialVersion withPoster = versionAt(60, {40});
    withPoster.posterPath = frames[0].thumbnailPath;
    SocialVersion untaggedPoster = versionAt(60, {40});
    untaggedPoster.posterPath = frames[1].thumbnailPath;
    SocialVersion unknownPoster = versionAt(60);
    unknownPoster.posterPath = "/elsewhere.jpg";
    const struct {
        SocialVersion version;
        std::vector<std::string> tags;
    } cases[] = {
        {withPoster, {"poster"}},
        {untaggedPoster, {"cut"}}, // poster still without tags: the first cut's still
        {unknownPoster, {"range"}},
        {versionAt(58), {"range"}},
        {versionAt(13), {}}, // nearest still has no tags
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inheritedTags(c.version, frames), c.tags);
        // With no stills there is nothing to inherit.
        EXPECT_TRUE(inheritedTags(c.version, {}).empty());
    }

    SocialVersion alreadyTagged = versionAt(60);
    alreadyTagged.tags = {"mine"};
    const std::vector<SocialVersion> versions = {alreadyTagged, withPoster, versionAt(13), versionAt(39)};
    // A version that already has tags comes back unchanged, and so does one with nothing to
    // inherit. The version at 39 takes "cut" from the still at 40, and the poster version gains
    // "poster" while keeping its path.
    const auto filled = fillMissingPosters(versions, frames);
    ASSERT_EQ(filled.size(), 4u);
    EXPECT_EQ(filled[0], alreadyTagged);
    EXPECT_EQ(filled[1].tags, (std::vector<std::string>{"poster"}));
    EXPECT_EQ(filled[1].posterPath, withPoster.posterPath);
    EXPECT_EQ(filled[2], versions[2]);
    EXPECT_EQ(filled[3].tags, (std::vector<std::string>{"cut"}));
}

TEST(PeopleAndTags, PosterImagePathFallsBackToTheNearestStill) {
    test::TempDir dir;
    const auto poster = test::writeTextFile(dir.path() / "poster.jpg", "jpeg");
    const std::vector<CandidateFrame> frames = {frameAt(5), frameAt(30)};

    SocialVersion onDisk = versionAt(0, {29});
    onDisk.posterPath = poster.string();
    // A poster file that exists is used as it is, even with no stills.
    EXPECT_EQ(posterImagePath(onDisk, frames), poster.string());
    EXPECT_EQ(posterImagePath(onDisk, {}), poster.string());

    SocialVersion deleted = onDisk;
    deleted.posterPath = (dir.path() / "deleted.jpg").string();
    // When the poster file is gone, the still nearest the first cut at 29 (the one at 30) is used,
    // not the one nearest the range start at 0. Without cuts, the range start at 6 picks the still
    // at 5.
    EXPECT_EQ(posterImagePath(deleted, frames), frames[1].thumbnailPath);
    EXPECT_EQ(posterImagePath(versionAt(6), frames), frames[0].thumbnailPath);
    // No file and no stills give an empty path.
    EXPECT_EQ(posterImagePath(deleted, {}), "");
}

TEST(ClipExportPlan, IsMadeFromTheMotionAndTheRequestedKinds) {
    MotionCandidate motion = motionAt(12.5, 4);
    const struct {
        ClipExportKindSet kinds;
        bool mp4, gif;
        std::vector<SocialFormat> formats;
    } cases[] = {
        {ClipExportKind::defaultKinds(), true, false, {}},
        {{ClipExportKind::gif(), ClipExportKind::social(SocialFormat::igStory)},
         false,
         true,
         {SocialFormat::igStory}},
        {{ClipExportKind::social(SocialFormat::spotifyCanvas), ClipExportKind::social(SocialFormat::igStory),
          ClipExportKind::social(SocialFormat::tiktok), ClipExportKind::sourceMP4()},
         true,
         false,
         {SocialFormat::igStory, SocialFormat::tiktok, SocialFormat::spotifyCanvas}},
        {{}, false, false, {}},
    };
    for (const auto& c : cases) {
        const ClipExportPlan plan(motion, c.kinds);
        EXPECT_EQ(plan.motionID, motion.id);
        EXPECT_EQ(plan.start, 12.5);
        EXPECT_EQ(plan.duration, 4);
        EXPECT_EQ(plan.includeSourceMP4, c.mp4);
        EXPECT_EQ(plan.includeGIF, c.gif);
        EXPECT_EQ(plan.socialFormats, c.formats);
    }
    // Same timing but different clip ids give unequal plans, so the id is part of the equality.
    EXPECT_NE(ClipExportPlan(motion, {}), ClipExportPlan(motionAt(12.5, 4), {}));
}

} // namespace
} // namespace quillmark
