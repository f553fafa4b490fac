// The review filters and focus of the model: the visible stills and clips,
// and setters that stay quiet when nothing changes.

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"

namespace quillmark::test {
namespace {

// Each frame gets a random id so entries stay distinct; only time, freshness and lyric feed the
// filters.
CandidateFrame still(double time, bool fresh, std::string lyric = {}) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = time;
    frame.isFresh = fresh;
    frame.lyric = std::move(lyric);
    return frame;
}

// Clips are built the same way, with the start time as the value the order uses.
MotionCandidate clip(double start, bool fresh, std::string lyric = {}) {
    MotionCandidate motion;
    motion.id = Uuid::random();
    motion.start = start;
    motion.isFresh = fresh;
    motion.lyric = std::move(lyric);
    return motion;
}

class AppStateReviewTest : public TempHomeTest {
  protected:
    // The project is written into the stored library before start-up, so the model loads it as its
    // only project; project() dereferences the selection and relies on that.
    AppState& start(QuillmarkProject project) {
        PersistedState stored;
        stored.projects = {std::move(project)};
        writeLibrary(stored);
        return harness.startLoaded();
    }
    const QuillmarkProject& project() { return *harness.model->selectedProject(); }

    AppStateHarness harness;
};

// Reads one double from each item through a member pointer, so the same helper lists frame
// timestamps and clip starts.
template <class Item> std::vector<double> times(const std::vector<Item>& items, double Item::*time) {
    std::vector<double> out;
    for (const Item& item : items)
        out.push_back(item.*time);
    return out;
}

TEST_F(AppStateReviewTest, VisibleStillsAndClipsFollowTheFreshSwitchAndTheSearch) {
    QuillmarkProject stored = namedProject("Review");
    stored.frames = {still(9, false, "golden hour"), still(5, true), still(1, false),
                     still(7, true, "golden")};
    stored.motions = {clip(8, false), clip(4, true, "golden"), clip(2, false, "golden")};
    AppState& model = start(stored);

    // Fresh frames 5 and 7 come first in time order, then the rest, 1 and 9.
    EXPECT_EQ(times(model.visibleFrames(project().frames), &CandidateFrame::timestamp),
              (std::vector<double>{5, 7, 1, 9}))
        << "fresh first, then in time order";
    EXPECT_EQ(times(model.visibleMotions(project().motions), &MotionCandidate::start),
              (std::vector<double>{4, 2, 8}));

    // The search matches lyric text: "golden hour" at 9 and "golden" at 7 pass, with fresh 7
    // first; the clip at 8, which has no lyric, drops out.
    model.setLibraryQuery("golden");
    EXPECT_EQ(times(model.visibleFrames(project().frames), &CandidateFrame::timestamp),
              (std::vector<double>{7, 9}));
    EXPECT_EQ(times(model.visibleMotions(project().motions), &MotionCandidate::start),
              (std::vector<double>{4, 2}));

    // Both filters at once leave only the fresh matches, 7 and 4.
    model.setShowFreshOnly(true);
    EXPECT_EQ(times(model.visibleFrames(project().frames), &CandidateFrame::timestamp),
              std::vector<double>{7});
    EXPECT_EQ(times(model.visibleMotions(project().motions), &MotionCandidate::start),
              std::vector<double>{4});

    // The filters come from the review state rather than the selection, so they still apply to a
    // list passed in with no project selected.
    model.setSelectedProjectID(std::nullopt);
    EXPECT_EQ(times(model.visibleFrames(stored.frames), &CandidateFrame::timestamp), std::vector<double>{7})
        << "no selected project still filters what it is handed";
}

// Each setter emits reviewChanged only when the value differs: three changes and three ignored
// repeats, then three real resets and one repeated nullopt, six in all.
TEST_F(AppStateReviewTest, SettersAnnounceOnlyRealChanges) {
    AppState& model = start(namedProject("Review"));
    int changes = 0;
    QObject::connect(&model, &AppState::reviewChanged, [&] { ++changes; });
    const Uuid focus = Uuid::random();

    model.setLibraryQuery("night");
    model.setLibraryQuery("night");
    model.setShowFreshOnly(true);
    model.setShowFreshOnly(true);
    model.setReviewFocusID(focus);
    model.setReviewFocusID(focus);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(model.review().libraryQuery, "night");
    EXPECT_TRUE(model.review().showFreshOnly);
    EXPECT_EQ(model.review().reviewFocusID, focus);

    model.setLibraryQuery("");
    model.setShowFreshOnly(false);
    model.setReviewFocusID(std::nullopt);
    model.setReviewFocusID(std::nullopt);
    EXPECT_EQ(changes, 6);
    EXPECT_TRUE(model.review().libraryQuery.empty());
    EXPECT_FALSE(model.review().showFreshOnly);
    EXPECT_FALSE(model.review().reviewFocusID);
}

} // namespace
} // namespace quillmark::test
