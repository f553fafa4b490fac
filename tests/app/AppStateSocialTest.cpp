/*
 * Covers the model's social versions: how a poster still is chosen, how export files and folders
 * are named, and how keeping, undoing, filtering and recutting versions change the stored project.
 * The naming and poster helpers are called directly on plain values. The model tests go through
 * SocialFixture, whose start loads a stored project and whose project() reads the selected one
 * back after each action. Review filters are set through AppStateTestAccess, and recuts are
 * compared between two runs and against the free recut function applied to a copy.
 */
#include <gtest/gtest.h>

#include "SocialFixture.h"
#include "app/AppState.h"
#include "app/actions/SocialExport.h"
#include "platform/system/FileRevealer.h"
#include "social/SocialVersionEdits.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using test::version;

// Builds a kept frame at a given time with a thumbnail; only these three fields vary between the
// tests.
CandidateFrame still(double timestamp, const std::string& thumbnail) {
    CandidateFrame frame;
    frame.timestamp = timestamp;
    frame.thumbnailPath = thumbnail;
    frame.isSelected = true;
    return frame;
}

TEST(SocialVersionEdits, PosterComesFromTheNearestStill) {
    QuillmarkProject project;
    project.frames = {still(1, "a.jpg"), still(5, "b.jpg"), still(3, "c.jpg")};
    SocialVersion made = version(CaptionStyle::clean, SocialLook::natural, SocialFraming::story);
    EXPECT_EQ(socialVersionWithPoster(made, project).posterPath, "a.jpg")
        << "tie at range start 2: the first";
    // With a cut in place, the pick follows the cut rather than the range start and lands on b.jpg
    // at 5, the still nearest 4.6.
    made.cuts = {SocialCut{Uuid::random(), 0, 1, 4.6, 0}};
    EXPECT_EQ(socialVersionWithPoster(made, project).posterPath, "b.jpg");
    // A poster that is already set is kept as it is, even when the path is gone and even against a
    // project with no stills.
    made.posterPath = "/gone.jpg";
    EXPECT_EQ(socialVersionWithPoster(made, project).posterPath, "/gone.jpg");
    EXPECT_EQ(socialVersionWithPoster(made, QuillmarkProject{}).posterPath, "/gone.jpg");
}

// File names carry a two-digit index and the caption style, look and framing in display form, so
// closeup becomes Close-up.
TEST(SocialExportNames, FilesAndFolderStayInsideTheExportFolder) {
    EXPECT_EQ(socialFileName(1, version(CaptionStyle::clean, SocialLook::natural, SocialFraming::story)),
              "01-Clean-Natural-Story.mp4");
    EXPECT_EQ(socialFileName(2, version(CaptionStyle::karaoke, SocialLook::film, SocialFraming::closeup)),
              "02-Karaoke-Film-Close-up.mp4");
    EXPECT_EQ(socialFolderName("Artist — Song"), "Artist — Song-Social");
    // Titles containing slashes or dot segments must still come out as a single path component:
    // filename() has to return the whole name.
    for (const char* title : {"AC/DC", "../x", ".."})
        EXPECT_EQ(fs::path(socialFolderName(title)).filename().string(), socialFolderName(title)) << title;
}

// exportable(true) gives a project with at least three social versions, which the tests index
// directly.
class AppStateSocialTest : public test::SocialFixture {};

TEST_F(AppStateSocialTest, KeepTogglesUndoRedoAndRejectClearsTheHero) {
    QuillmarkProject stored = exportable(true);
    CandidateFrame hero = still(1, "h.jpg");
    hero.isHero = true;
    stored.frames = {hero};
    AppState& model = start(stored);
    const Uuid versionID = stored.socialVersions[0].id;

    // Toggling turns off the stored isKept, and undo and redo flip it back and forth as one step.
    model.toggleSocialVersion(versionID);
    EXPECT_FALSE(project().socialVersions[0].isKept);
    model.undoManager().undo();
    EXPECT_TRUE(project().socialVersions[0].isKept);
    model.undoManager().redo();
    EXPECT_FALSE(project().socialVersions[0].isKept);
    // The token reads 3 after the toggle, the undo and the redo.
    EXPECT_EQ(model.review().undoToken, 3u);

    // A toggle for an unknown id still records an undo step, so two toggles give a count of 2.
    model.toggleSocialVersion(Uuid::random());
    EXPECT_EQ(model.review().undoToken, 4u) << "an unknown id still takes a step";
    EXPECT_EQ(model.undoManager().count(), 2);

    // Unkeeping the hero also drops its hero flag and moves the review focus onto it.
    model.toggleFrame(hero.id);
    EXPECT_FALSE(project().frames[0].isSelected);
    EXPECT_FALSE(project().frames[0].isHero);
    EXPECT_EQ(model.review().reviewFocusID, hero.id);
    model.toggleFrame(hero.id);
    EXPECT_TRUE(project().frames[0].isSelected);
    EXPECT_FALSE(project().frames[0].isHero) << "keeping again does not bring the hero back";
}

TEST_F(AppStateSocialTest, TheWallShowsWhatTheSearchAndTheFreshSwitchLetThrough) {
    QuillmarkProject stored = exportable(true);
    // Making the third version fresh is what moves it to the front of the wall.
    stored.socialVersions[2].isFresh = true;
    stored.socialVersions[2].rangeStart = 9;
    AppState& model = start(stored);
    const auto looks = [&] {
        std::vector<SocialLook> shown;
        for (const SocialVersion& v : model.visibleSocialVersions(project().socialVersions))
            shown.push_back(v.look);
        return shown;
    };
    EXPECT_EQ(looks(), (std::vector{SocialLook::film, SocialLook::natural, SocialLook::night}))
        << "fresh first";
    // These write the review fields directly rather than through the setters.
    AppStateTestAccess::review(model).libraryQuery = "night";
    EXPECT_EQ(looks(), std::vector{SocialLook::night});
    AppStateTestAccess::review(model).libraryQuery.clear();
    AppStateTestAccess::review(model).showFreshOnly = true;
    EXPECT_EQ(looks(), std::vector{SocialLook::film});
}

TEST_F(AppStateSocialTest, RecutPlansWithTheVersionsPositionAsSeed) {
    QuillmarkProject stored = exportable(true);
    // Forty quarter-second entries, every fourth at 0.9 and the rest at 0.2, give a regular
    // pattern of peaks across the ten-second source.
    for (int i = 0; i < 40; ++i)
        stored.audioEnergy.push_back({i * 0.25, 0.25, (i % 4 == 0) ? 0.9 : 0.2});
    stored.frames = {still(1, "a.jpg"), still(3, "b.jpg"), still(5, "c.jpg")};
    stored.sourceDuration = 10;
    AppState& model = start(stored);
    const Uuid third = stored.socialVersions[2].id;

    model.recutSocialVersion(third);
    const std::vector<SocialCut> first = project().socialVersions[2].cuts;
    ASSERT_FALSE(first.empty());
    // A second recut of the same version plans the same timings, since its seed is its position,
    // but gives every cut a new id.
    model.recutSocialVersion(third);
    const std::vector<SocialCut> second = project().socialVersions[2].cuts;
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].timelineStart, second[i].timelineStart);
        EXPECT_EQ(first[i].sourceStart, second[i].sourceStart);
        EXPECT_NE(first[i].id, second[i].id);
    }
    // The free function applied to a copy plans the same number of cuts and leaves the other
    // versions' cuts untouched.
    QuillmarkProject copy = stored;
    recutSocialVersion(copy, third);
    EXPECT_EQ(copy.socialVersions[2].cuts.size(), first.size());
    EXPECT_EQ(copy.socialVersions[0].cuts, stored.socialVersions[0].cuts) << "only that version changes";
}

} // namespace
} // namespace quillmark
