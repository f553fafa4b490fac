/*
 * Tests how tag collection fills an AssetTagPass and how mergeTagPass writes it into a project.
 * The pass maps each still or clip id to new tags, face prints and person ids. The fixture writes
 * pictures into a temporary folder and builds stills and clips with random ids. It collects
 * against a ManualClock, so a search times out only when a test advances that clock. Face tests
 * skip when the landmark model or the real face pictures are absent. The timeout and stop tests
 * run collection on a jthread, wait until it sleeps on the clock, then advance or stop, and
 * finally wait for leftover tag tasks.
 */
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "analysis/frames/LocalMediaTagger.h"
#include "pipeline/TagPass.h"
#include "platform/vision/FaceDetector.h"
#include "platform/vision/RealFaces.h"
#include "support/ManualClock.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using Print = std::vector<std::uint8_t>;

class TagPassTest : public ::testing::Test {
  protected:
    // The save is checked with EXPECT rather than ASSERT, so a failed save marks the test failed
    // and still returns the path. Qt picks the file format from the name's suffix.
    std::string writePicture(const std::string& name, const QImage& picture) {
        const fs::path path = folder.path() / name;
        EXPECT_TRUE(picture.save(QString::fromStdString(path.string())));
        return path.string();
    }

    // Each still gets a random id so that it keys its own entries in the pass's maps. A still left
    // with empty tags is one that collection must tag.
    static CandidateFrame still(double time, std::string thumbnail, std::vector<std::string> tags = {}) {
        CandidateFrame frame;
        frame.id = Uuid::random();
        frame.timestamp = time;
        frame.thumbnailPath = std::move(thumbnail);
        frame.tags = std::move(tags);
        return frame;
    }

    // Start and duration share the time scale of still timestamps, since the tests decide which
    // still a clip holds or lies nearest to by comparing these numbers.
    static MotionCandidate clip(double start, double duration, std::vector<std::string> tags = {}) {
        MotionCandidate motion;
        motion.id = Uuid::random();
        motion.start = start;
        motion.duration = duration;
        motion.tags = std::move(tags);
        return motion;
    }

    // A solid picture. Its size sets how long tagging takes: 96x64 is quick, while 4000x3000
    // outlasts the two-second search limit.
    static QImage filled(int width, int height, QColor colour) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colour);
        return picture;
    }

    // Collects on a clock that never moves, so every search gets the
    // classifier's answer.
    AssetTagPass collect(const std::vector<CandidateFrame>& frames,
                         const std::vector<MotionCandidate>& motions,
                         const std::vector<NamedPerson>& people = {}) {
        LocalMediaTagger::TagDeadlines deadlines(clock);
        // A default std::stop_token has no stop state, so a collection started here can never be
        // stopped.
        return collectAssetTags(frames, motions, people, deadlines, std::stop_token());
    }

    // Every picture and clip file a test writes goes under this folder, and the "missing" paths
    // point into it without a file.
    test::TempDir folder;
    // Shared by collect and the timeout tests. It moves only when a test calls advance.
    test::ManualClock clock;
};

class TagPassFacesTest : public TagPassTest {
  protected:
    void SetUp() override {
        // Both the model and the real face pictures are needed, or no face can be detected or
        // matched.
        if (!vision::landmarkModelAvailable())
            GTEST_SKIP() << "the landmark model of libdlib-data is not installed";
        if (!test::realFace("yale-0"))
            GTEST_SKIP() << test::realFacesMissing;
    }

    static Print printOf(const QImage& picture) {
        // Expects exactly one face. When none is found it returns an empty print, so the failure
        // is recorded without calling front() on an empty list.
        const auto faces = LocalMediaTagger::detectFaces(picture);
        EXPECT_EQ(faces.size(), 1u);
        return faces.empty() ? Print{} : faces.front().printData;
    }

    static NamedPerson person(const std::string& name, Print print) {
        NamedPerson named;
        named.name = name;
        named.printData = std::move(print);
        return named;
    }
};

// Bare gets tags, one print and Ana. Tagged keeps its own tags but still gets its face and Ben.
// Complete is not read at all. Listed gets nothing new. Unreadable yields no entry.
TEST_F(TagPassFacesTest, StillsGainOnlyWhatTheyLackAndThePeopleSeenOnThem) {
    const QImage yale = *test::realFace("yale-0");
    const QImage stranger = *test::realFace("smiling-man");
    // Ana's print comes from a different picture than the one bare shows, so matching must join
    // two pictures of a face, not two identical prints.
    const NamedPerson known = person("Ana", printOf(*test::realFace("yale-1")));
    const NamedPerson other = person("Ben", printOf(stranger));

    CandidateFrame bare = still(1, writePicture("bare.png", yale));
    CandidateFrame tagged = still(2, writePicture("tagged.png", stranger), {"kept"});
    // Tags and prints of its own: its picture is not needed (and is missing).
    CandidateFrame complete = still(3, (folder.path() / "missing.png").string(), {"stage"});
    complete.facePrints = {printOf(yale)};
    // Listed copies complete's tags and print under a new id and already names Ana, so nothing
    // about people is left to add.
    CandidateFrame listed = complete;
    listed.id = Uuid::random();
    listed.personIDs = {known.id};
    // Unreadable lacks both tags and prints, so its missing picture must be read, and that read
    // fails.
    CandidateFrame unreadable = still(4, (folder.path() / "missing.png").string());

    // Both people are offered, so each still must name the right one and not merely any known
    // person.
    const AssetTagPass pass = collect({bare, tagged, complete, listed, unreadable}, {}, {known, other});

    EXPECT_FALSE(pass.frameTags.at(bare.id).empty());
    EXPECT_EQ(pass.framePrints.at(bare.id).size(), 1u);
    EXPECT_EQ(pass.framePeople.at(bare.id), std::vector<Uuid>{known.id});

    // Having its own tags suppresses the frameTags entry, yet face detection still runs on the
    // picture.
    EXPECT_FALSE(pass.frameTags.contains(tagged.id));
    EXPECT_EQ(pass.framePrints.at(tagged.id).size(), 1u);
    EXPECT_EQ(pass.framePeople.at(tagged.id), std::vector<Uuid>{other.id});

    // Its own print names the person; a still that lists them already gets nothing.
    EXPECT_FALSE(pass.frameTags.contains(complete.id));
    EXPECT_FALSE(pass.framePrints.contains(complete.id));
    EXPECT_EQ(pass.framePeople.at(complete.id), std::vector<Uuid>{known.id});
    EXPECT_FALSE(pass.framePeople.contains(listed.id));

    // A picture that cannot be read leaves no entry in any map, and the collection still
    // completes.
    EXPECT_FALSE(pass.frameTags.contains(unreadable.id));
    EXPECT_FALSE(pass.framePrints.contains(unreadable.id));
}

// Collection reports two prints and may name the person for each. Merging keeps both prints but
// lists the person once.
TEST_F(TagPassFacesTest, TwoFacesOfOneStillListTheirPersonOnce) {
    // The same face twice, each at twice its size: the detector finds faces
    // of these small pictures only when they fill the picture or are larger.
    const QImage left = test::realFace("yale-0")->scaled(332, 380);
    const QImage right = left;
    // Two copies side by side with a 40-pixel gap: 332 + 332 + 40 = 704 pixels wide and 380 high.
    QImage both(left.width() + right.width() + 40, std::max(left.height(), right.height()),
                QImage::Format_RGB32);
    // Filling gives the gap a defined colour, since a new QImage's pixels start uninitialised.
    both.fill(Qt::white);
    {
        // The painter lives in this block so it ends its painting before the picture is saved.
        QPainter painter(&both);
        painter.drawImage(0, 0, left);
        painter.drawImage(left.width() + 40, 0, right);
    }
    // Ana's print is taken from the scaled copy itself, so both faces should match her.
    const NamedPerson known = person("Ana", printOf(left));
    QuillmarkProject project;
    project.people = {known};
    project.frames = {still(1, writePicture("both.png", both))};

    const AssetTagPass pass = collect(project.frames, {}, project.people);
    // ASSERT stops the test here, so the later checks never run on a pass without entries for this
    // still.
    ASSERT_EQ(pass.framePrints.at(project.frames[0].id).size(), 2u);
    ASSERT_TRUE(pass.framePeople.contains(project.frames[0].id));

    // Merging copies the two prints and collapses the person found twice to a single id.
    mergeTagPass(project, pass);
    EXPECT_EQ(project.frames[0].personIDs, std::vector<Uuid>{known.id});
    EXPECT_EQ(project.frames[0].facePrints.size(), 2u);
}

// FromFresh (9 to 11) holds the fresh still at 10. FromOwn (21 to 23) lies nearest the still at 20
// with its own "crowd" tag. Waits (29.5 to 31.5) lies nearest the untagged, unreadable still at
// 30. AlreadyTagged keeps its own tags.
TEST_F(TagPassTest, ClipsTakeTheirNearestStillsTagsAndReadTheirOwnFileOnlyWithoutOne) {
    QM_REQUIRE_FFMPEG();
    // A one-second 160x120 clip of solid red from ffmpeg's lavfi colour source, encoded as H.264
    // in yuv420p.
    const std::string clipFile =
        test::makeMedia(folder.path(), "red.mp4",
                        test::args({{"-f", "lavfi", "-i", "color=c=red:s=160x120:d=1"},
                                    {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}))
            .string();

    // The only still whose picture can be read, so its tags are made during this pass.
    const CandidateFrame fresh = still(10, writePicture("white.png", filled(96, 64, Qt::white)));
    const CandidateFrame ownTags = still(20, (folder.path() / "missing.png").string(), {"crowd"});
    const CandidateFrame noTags = still(30, (folder.path() / "missing.png").string());
    MotionCandidate fromFresh = clip(9, 2);
    MotionCandidate fromOwn = clip(21, 2);
    MotionCandidate waits = clip(29.5, 2);
    waits.filePath = clipFile;
    const MotionCandidate alreadyTagged = clip(11, 2, {"mine"});

    // Fresh is tagged and read in this same pass, and fromFresh's tags must equal them. Clip
    // tagging therefore uses still tags produced earlier within one collection.
    AssetTagPass pass = collect({fresh, ownTags, noTags}, {fromFresh, fromOwn, waits, alreadyTagged});
    ASSERT_TRUE(pass.frameTags.contains(fresh.id));
    EXPECT_EQ(pass.motionTags.at(fromFresh.id), pass.frameTags.at(fresh.id));
    EXPECT_EQ(pass.motionTags.at(fromOwn.id), std::vector<std::string>{"crowd"});
    // Its nearest still can be tagged by a later pass: the clip's file is not read.
    EXPECT_FALSE(pass.motionTags.contains(waits.id));
    // A clip with tags of its own gets no entry.
    EXPECT_FALSE(pass.motionTags.contains(alreadyTagged.id));

    // Without stills a clip is tagged from a frame of its own file.
    MotionCandidate lost = clip(0, 0.3);
    lost.filePath = (folder.path() / "gone.mp4").string();
    // With no stills given, waits must now read its own red clip.
    pass = collect({}, {waits, lost});
    ASSERT_TRUE(pass.motionTags.contains(waits.id));
    const auto& tags = pass.motionTags.at(waits.id);
    EXPECT_NE(std::find(tags.begin(), tags.end(), "red"), tags.end());
    EXPECT_FALSE(pass.motionTags.contains(lost.id));
}

// The worker sleeps on the manual clock while the large picture is tagged. Advancing the clock by
// exactly two seconds ends that search with no tags.
TEST_F(TagPassTest, ASearchGetsTwoSecondsOnTheClockThenCountsAsNothing) {
    // Tagging this large picture takes far longer than the test takes to
    // move the clock past the limit.
    const CandidateFrame large = still(1, writePicture("large.png", filled(4000, 3000, Qt::blue)));
    LocalMediaTagger::TagDeadlines deadlines(clock);
    std::promise<AssetTagPass> collected;
    auto result = collected.get_future();
    // The worker is declared after the promise and the deadlines, so it is joined before they are
    // destroyed. The promise hands its pass to the test thread.
    std::jthread worker([&] { collected.set_value(collectAssetTags({large}, {}, {}, deadlines, {})); });

    // Thirty seconds of real time bound the wait for the worker's search to start sleeping on the
    // clock.
    ASSERT_TRUE(clock.waitForSleepers(1, std::chrono::seconds(30)));
    EXPECT_EQ(clock.nextDeadline(), clock.now() + std::chrono::seconds(2));
    // This reaches the deadline exactly, and the search counts as having found nothing.
    clock.advance(std::chrono::seconds(2));
    const AssetTagPass pass = result.get();
    EXPECT_FALSE(pass.frameTags.contains(large.id));
    // Called after the result is taken, so tagging work left behind by the timed-out search is
    // waited for before the fixture goes.
    LocalMediaTagger::waitForTagTasks();
}

// The stop is requested while the first still's search sleeps. The collection ends without tagging
// the second still or the clip.
TEST_F(TagPassTest, AStopEndsAWaitingSearchAndTheCollection) {
    const CandidateFrame large = still(1, writePicture("large.png", filled(4000, 3000, Qt::green)));
    const CandidateFrame next = still(2, writePicture("small.png", filled(64, 48, Qt::white)));
    LocalMediaTagger::TagDeadlines deadlines(clock);
    std::stop_source stop;
    std::promise<AssetTagPass> collected;
    auto result = collected.get_future();
    std::jthread worker([&] {
        collected.set_value(collectAssetTags({large, next}, {clip(1, 2)}, {}, deadlines, stop.get_token()));
    });

    ASSERT_TRUE(clock.waitForSleepers(1, std::chrono::seconds(30)));
    stop.request_stop();
    const AssetTagPass pass = result.get();
    // The whole pass is empty, so a stopped collection reports nothing rather than a partial
    // result.
    EXPECT_EQ(pass, AssetTagPass{});
    LocalMediaTagger::waitForTagTasks();
}

// Pass entries fill only empty fields. People are deduplicated and appended after the ones already
// there. A clip takes its nearest still's tags and the people of a still inside its span. A social
// version takes the tags of the still at its rangeStart.
TEST(TagPassMergeTest, FillsOnlyWhatIsEmptyAndCarriesPeopleIntoClips) {
    const Uuid ana = Uuid::random();
    const Uuid ben = Uuid::random();
    QuillmarkProject project;
    CandidateFrame bare;
    bare.id = Uuid::random();
    bare.timestamp = 10;
    CandidateFrame tagged = bare;
    tagged.id = Uuid::random();
    tagged.timestamp = 20;
    tagged.tags = {"own"};
    // A one-byte print, so the check below can tell it apart from the pass's prints.
    tagged.facePrints = {{7}};
    tagged.personIDs = {ben};
    project.frames = {bare, tagged};
    MotionCandidate endsAtStill;
    endsAtStill.id = Uuid::random();
    endsAtStill.start = 17;
    endsAtStill.duration = 3; // ends exactly at the tagged still
    MotionCandidate passTagged = endsAtStill;
    passTagged.id = Uuid::random();
    passTagged.start = 9;
    passTagged.duration = 0.5; // holds no still
    // Copies passTagged's 0.5-second duration, starting at 40, past every still.
    MotionCandidate keeps = passTagged;
    keeps.id = Uuid::random();
    keeps.start = 40;
    keeps.tags = {"mine"};
    project.motions = {endsAtStill, passTagged, keeps};
    // RangeStart 10 equals bare's timestamp, whose merged tags the version should take.
    SocialVersion version;
    version.rangeStart = 10;
    project.socialVersions = {version};

    AssetTagPass pass;
    pass.frameTags = {{bare.id, {"sky"}}, {tagged.id, {"ignored"}}};
    pass.framePrints = {{bare.id, {{1}, {2}}}, {tagged.id, {{3}}}};
    // Bare lists Ana twice to show deduplication. Tagged is offered Ben, whom it already lists,
    // and Ana, who is new.
    pass.framePeople = {{bare.id, {ana, ana}}, {tagged.id, {ana, ben}}};
    pass.motionTags = {{passTagged.id, {"beach"}}, {keeps.id, {"ignored"}}};
    mergeTagPass(project, pass);

    EXPECT_EQ(project.frames[0].tags, std::vector<std::string>{"sky"});
    EXPECT_EQ(project.frames[0].facePrints, (std::vector<Print>{{1}, {2}}));
    // The duplicate Ana collapses to one.
    EXPECT_EQ(project.frames[0].personIDs, std::vector<Uuid>{ana});
    EXPECT_EQ(project.frames[1].tags, std::vector<std::string>{"own"});
    EXPECT_EQ(project.frames[1].facePrints, std::vector<Print>{{7}});
    // The existing Ben stays first, Ana is appended, and Ben is not added again.
    EXPECT_EQ(project.frames[1].personIDs, (std::vector<Uuid>{ben, ana}));

    // The first clip takes its nearest still's tags and the people of the
    // still at its very end.
    EXPECT_EQ(project.motions[0].tags, std::vector<std::string>{"own"});
    // The span 17 to 20 includes the tagged still at 20 and lies 0 away from it versus 7 from
    // bare. The clip therefore gets tagged's merged tags and people, though the pass has no entry
    // for this clip.
    EXPECT_EQ(project.motions[0].personIDs, (std::vector<Uuid>{ben, ana}));
    // The span 9 to 9.5 holds no still, so no people are carried in, and the tags come from the
    // pass.
    EXPECT_EQ(project.motions[1].tags, std::vector<std::string>{"beach"});
    EXPECT_TRUE(project.motions[1].personIDs.empty());
    // A clip's own tags win over the pass's entry.
    EXPECT_EQ(project.motions[2].tags, std::vector<std::string>{"mine"});
    // The version's tags are the ones bare just received from the pass.
    EXPECT_EQ(project.socialVersions[0].tags, std::vector<std::string>{"sky"});
}

} // namespace
} // namespace quillmark
