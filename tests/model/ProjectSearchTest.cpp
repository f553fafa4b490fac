#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/ProjectSearch.h"

namespace quillmark {
namespace {

using Kind = ProjectSearchHit::AssetKind;

TEST(ProjectSearchWordTest, EveryWordInSomeText) {
    struct Case {
        const char* query;
        std::vector<std::string> texts, tags, names;
        bool matches;
    };
    const Case cases[] = {
        {"   ", {}, {}, {}, true}, // a blank query matches anything
        {"", {"x"}, {}, {}, true},
        {"ero", {}, {"Hero"}, {}, true}, // inside a longer word
        {" \n smile\t performance ", {"Performance", "Smile · Black frame"}, {}, {}, true},
        {"ava beach", {"lyric"}, {"beach"}, {"Ava"}, true},  // words found in different lists
        {"ava drums", {"lyric"}, {"beach"}, {"Ava"}, false}, // one word in no text excludes
        {"beach", {}, {}, {}, false},                        // nothing to search
        {"FILM", {"Film"}, {}, {}, true},                    // case-blind both ways
        {"ÉTÉ", {"un été doux"}, {}, {}, true},
        {"beach sea", {"beachside"}, {}, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchQuery(c.query, c.texts, c.tags, c.names), c.matches) << '"' << c.query << '"';
}

class ProjectSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        project.people = {person(ava, "Ava"), person(ben, "Ben")};

        auto& hero = addFrame(75.4, {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"});
        hero.isHero = true;
        hero.personIDs = {ava, ghost, ben};
        hero.visualAction = VisualAction::performance;
        hero.scores.smileLift = 0.06; // card line "Smile"
        hero.lyric = "hold me closer tiny dancer";
        hero.thumbnailPath = "/cache/Thumbnails/frame-0001.jpg";

        auto& dark = addFrame(130.6, {"beach"});
        dark.isFresh = true;
        dark.scores.lumaMean = 0.05; // a black frame is below quality
        dark.rescuedPath = "/cache/Rescues/rescued-beach-v2.jpg";

        auto& sunset = addFrame(200, {"sunset", "golden"});
        sunset.thumbnailPath = "/cache/Thumbnails/poster-sunset.jpg";

        auto& chorus = addMotion(129, {}); // borrows "beach" from the still at 130.6
        chorus.personIDs = {ben, ghost};
        chorus.reason = "Chorus lift";
        chorus.filePath = "/cache/MotionClips/clip-chorus.mp4";
        auto& drums = addMotion(10, {"drums"});
        drums.isFresh = true;

        auto& filmVersion = addVersion({});
        filmVersion.look = SocialLook::film;
        filmVersion.posterPath = "/elsewhere/poster.jpg"; // no still has it: nearest to the first cut
        SocialCut cut;
        cut.sourceStart = 195;
        filmVersion.cuts = {cut};
        auto& hookVersion = addVersion({"bridal"});
        hookVersion.sectionName = "Hook";
        auto& posterVersion = addVersion({}); // borrows from its poster still, not the nearest one
        posterVersion.posterPath = sunset.thumbnailPath;
        posterVersion.captionStyle = CaptionStyle::block;
    }

    static NamedPerson person(const Uuid& id, std::string name) {
        NamedPerson result;
        result.id = id;
        result.name = std::move(name);
        return result;
    }
    CandidateFrame& addFrame(double time, std::vector<std::string> tags) {
        CandidateFrame frame;
        frame.id = Uuid::random();
        frame.timestamp = time;
        frame.tags = std::move(tags);
        return project.frames.emplace_back(std::move(frame));
    }
    MotionCandidate& addMotion(double start, std::vector<std::string> tags) {
        MotionCandidate motion;
        motion.id = Uuid::random();
        motion.start = start;
        motion.duration = 3;
        motion.tags = std::move(tags);
        return project.motions.emplace_back(std::move(motion));
    }
    SocialVersion& addVersion(std::vector<std::string> tags) {
        SocialVersion version;
        version.tags = std::move(tags);
        return project.socialVersions.emplace_back(std::move(version));
    }

    std::vector<Uuid> hitIDs(std::string_view query) const {
        std::vector<Uuid> ids;
        for (const auto& hit : searchHits(project, query))
            ids.push_back(hit.id);
        return ids;
    }

    const Uuid ava = Uuid::random(), ben = Uuid::random(), ghost = Uuid::random();
    QuillmarkProject project;
};

TEST_F(ProjectSearchTest, FindsAssetsByWhatTheyShow) {
    const auto& f = project.frames;
    const auto& m = project.motions;
    const auto& v = project.socialVersions;
    struct Case {
        const char* query;
        std::vector<Uuid> expected;
    };
    const Case cases[] = {
        {"   ", {}},                           // blank: no hits at all
        {"  performance   smile ", {f[0].id}}, // action and card line are different texts
        {"hero", {}},                          // the hero mark is not a searched text
        {"tiny missing", {}},                  // one unmatched word excludes
        {"ava", {f[0].id}},                    // people by name
        {"ben", {f[0].id, m[0].id}},           // an unknown person id does not stop the match
        {"new", {f[1].id, m[1].id}},           // fresh marker
        {"quality", {f[1].id}},                // "Below quality"
        {"below quality", {f[1].id}},
        {"frame-0001", {f[0].id}},               // thumbnail file name
        {"rescued v2", {f[1].id}},               // rescued file name
        {"chorus clip", {m[0].id}},              // reason and clip file name
        {"beach", {f[1].id, m[0].id}},           // a clip without tags borrows the nearest still's
        {"sunset", {f[2].id, v[0].id, v[2].id}}, // versions borrow by nearest cut and by poster
        {"FILM", {v[0].id}},                     // look, case-blind
        {"bridal hook", {v[1].id}},              // own tags and section name
        {"boxed block", {v[2].id}},              // recipe summary words and style title
        {"drums", {m[1].id}},
    };
    for (const auto& c : cases) {
        const auto ids = hitIDs(c.query);
        EXPECT_EQ(ids, c.expected) << '"' << c.query << "\" found " << ids.size();
    }
}

TEST_F(ProjectSearchTest, HitRowsNameSectionTitleAndDetail) {
    const auto& f = project.frames;
    const auto& m = project.motions;
    const auto& v = project.socialVersions;

    // Stills first, then clips: the hero row carries "Hero", two names and six of nine tags.
    EXPECT_EQ(searchHits(project, "ben"),
              (std::vector<ProjectSearchHit>{
                  {f[0].id, Kind::still, "hero", "01:15", "Hero · Ava · Ben · t1 · t2 · t3 · t4 · t5 · t6"},
                  {m[0].id, Kind::clip, "motion", "02:09.00–02:12.00", "Ben · beach"},
              }));
    EXPECT_EQ(searchHits(project, "sunset"),
              (std::vector<ProjectSearchHit>{
                  {f[2].id, Kind::still, "social", "03:20", "sunset · golden"},
                  {v[0].id, Kind::vertical, "batch", v[0].recipeSummary(), "sunset · golden"},
                  {v[2].id, Kind::vertical, "batch", v[2].recipeSummary(), "sunset · golden"},
              }));
    EXPECT_EQ(searchHits(project, "rescued")[0].title, "02:11"); // rounded to the nearest second

    EXPECT_EQ(rawValue(Kind::still), "Still");
    EXPECT_EQ(rawValue(Kind::clip), "Clip");
    EXPECT_EQ(rawValue(Kind::vertical), "Vertical");
}

TEST_F(ProjectSearchTest, AssetTestsWorkWithoutStills) {
    // Nothing to borrow from: only own texts count.
    const std::vector<CandidateFrame> noFrames;
    EXPECT_FALSE(matchesSearch(project.motions[0], "beach", project.people, noFrames));
    EXPECT_TRUE(matchesSearch(project.motions[0], "chorus", project.people, noFrames));
    EXPECT_FALSE(matchesSearch(project.socialVersions[0], "sunset", noFrames));
    EXPECT_TRUE(matchesSearch(project.socialVersions[0], "warm film", noFrames));
    EXPECT_TRUE(matchesSearch(project.frames[0], "  ", {}));
    EXPECT_FALSE(matchesSearch(project.frames[0], "ava", {})); // names come from the project's people
}

} // namespace
} // namespace quillmark
