// What the clips list works out: posters, hidden counts, empty texts and the
// legacy notice's key.

#include <gtest/gtest.h>

#include "ui/review/ClipsListRules.h"

namespace quillmark {
namespace {

// The thumbnail path is what clipPosterPath hands back, so each still gets a distinct one.
CandidateFrame still(double at, std::string path) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = at;
    frame.thumbnailPath = std::move(path);
    return frame;
}

// Each clip lasts a fixed three seconds. The file path defaults to empty, so some clips can have
// no file.
MotionCandidate clip(double start, std::string file = {}) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.start = start;
    motion.duration = 3;
    motion.filePath = std::move(file);
    return motion;
}

// The poster is the still nearest the clip's start. At start 5, a.jpg and b.jpg are both 3 away,
// and the tie goes to the first in the list. At start 6, b.jpg (2 away) beats a.jpg (4 away). At
// start 100, c.jpg wins at 60 away. A null project or no stills gives no poster.
TEST(ClipsListRules, PosterIsTheStillNearestTheStartFirstOnATie) {
    QuillmarkProject project;
    EXPECT_EQ(clipPosterPath(&project, clip(5)), std::nullopt) << "no stills, no poster";
    EXPECT_EQ(clipPosterPath(nullptr, clip(5)), std::nullopt);
    project.frames = {still(2, "a.jpg"), still(8, "b.jpg"), still(40, "c.jpg")};
    EXPECT_EQ(clipPosterPath(&project, clip(5)), "a.jpg") << "equally near: the first in the list";
    EXPECT_EQ(clipPosterPath(&project, clip(6)), "b.jpg");
    EXPECT_EQ(clipPosterPath(&project, clip(100)), "c.jpg") << "even far outside the clip";
}

// The hidden count is the clips beyond the shown count: 2 clips with 2 shown hide 0, and with 1
// shown hide 1. A null project hides none.
TEST(ClipsListRules, HiddenCount) {
    QuillmarkProject project;
    project.motions = {clip(1), clip(2)};
    EXPECT_EQ(hiddenClipCount(&project, 2), 0u);
    EXPECT_EQ(hiddenClipCount(&project, 1), 1u);
    EXPECT_EQ(hiddenClipCount(nullptr, 0), 0u);
}

TEST(ClipsListRules, EmptyText) {
    ReviewState review;
    // A second argument of 0 gives the getting-started text. With 2, the search texts apply.
    EXPECT_EQ(clipsEmptyText(review, 0),
              "No clips yet. Generate stills first, or Generate clips to scan the master.");
    EXPECT_EQ(clipsEmptyText(review, 2), "No clips match this search.");
    // Surrounding spaces are trimmed before the query is quoted: "  bride " becomes “bride”.
    review.libraryQuery = "  bride ";
    EXPECT_EQ(clipsEmptyText(review, 2),
              "No clips match “bride”. The list above searches the whole project.");
    // Fresh-only takes precedence over the query's text.
    review.showFreshOnly = true;
    EXPECT_EQ(clipsEmptyText(review, 2), "No new clips in this pass.");
}

// The key changes with the master's failure flag, with the project id and with any clip's file
// path. A notice's text is returned only while its stored key equals the key passed in.
TEST(ClipsListRules, ANoticeShowsOnlyForTheKeyItWasMeasuredFor) {
    QuillmarkProject first;
    first.id = Uuid::random();
    // The middle clip has no file, so the key is checked over a mix of clips with and without
    // paths.
    first.motions = {clip(0, "/clips/a.mov"), clip(4), clip(8, "/clips/b.mov")};
    QuillmarkProject second = first;
    second.id = Uuid::random();

    const std::string key = legacyClipKey(&first, true);
    EXPECT_NE(key, legacyClipKey(&first, false)) << "the master's failure is part of the key";
    EXPECT_NE(key, legacyClipKey(&second, true)) << "another project with the same files has its own key";
    QuillmarkProject moved = first;
    // Changing one clip's file path is enough to change the key.
    moved.motions[0].filePath = "/clips/c.mov";
    EXPECT_NE(key, legacyClipKey(&moved, true));

    const LegacyClipNotice notice{key, std::string("These clips are the old small silent files.")};
    EXPECT_EQ(currentLegacyNotice(notice, key), notice.text);
    EXPECT_EQ(currentLegacyNotice(notice, legacyClipKey(&second, true)), std::nullopt);
    EXPECT_EQ(currentLegacyNotice(notice, legacyClipKey(&first, false)), std::nullopt);
}

} // namespace
} // namespace quillmark
