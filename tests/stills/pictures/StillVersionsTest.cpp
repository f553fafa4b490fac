/*
 * Checks how a still's versions are gathered from disk and memoised, which version a card opens
 * on, where on-demand thumbnails go, and the per-path guard on thumbnail rewrites. The fixture
 * lays out Thumbnails/RUN beside a Rescues folder, where the version scan finds saved files named
 * after the still's id. The version memo is global state reached through free functions. SetUp and
 * TearDown therefore clear it, so one test's lists cannot leak into the next.
 */
#include "stills/pictures/StillVersions.h"

#include <atomic>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "stills/pictures/ThumbnailRewrites.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace StillPixels;

const std::string stillID = "0A4C5E1B-33F2-4D8E-9B61-7C20F5A9D3E4";

class StillVersions : public ::testing::Test {
  protected:
    void SetUp() override { clearVersionCache(); }
    void TearDown() override { clearVersionCache(); }

    CandidateFrame still() const {
        CandidateFrame frame;
        frame.id = *Uuid::fromString(stillID);
        frame.thumbnailPath = (thumbnails / "a.jpg").string();
        return frame;
    }
    // Backdating the modification time fixes the order saved versions sort in. Files written in
    // quick succession could otherwise share a timestamp.
    fs::path make(const fs::path& path, int secondsAgo = 0) const {
        test::writeTextFile(path, "x");
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
        return path;
    }

    test::TempDir dir;
    fs::path thumbnails = dir.path() / "Thumbnails" / "RUN";
    fs::path rescues = dir.path() / "Rescues";
};

TEST_F(StillVersions, OriginalThenSavedFilesThenTheCreativeResult) {
    CandidateFrame frame = still();
    make(thumbnails / "a.jpg");
    // saved is 100 s old and later is 10 s old, so saved versions run oldest first. The rescued
    // file, named by the id alone, is older than later yet comes last as the creative version.
    const fs::path saved = make(rescues / (stillID + "-lanczos-auto-100.jpg"), 100);
    const fs::path later = make(rescues / (stillID + "-metalfx-4x5-60.jpg"), 10);
    const fs::path rescued = make(rescues / (stillID + ".jpg"), 50);
    frame.rescuedPath = rescued.string();

    const std::vector<Version> expected{{(thumbnails / "a.jpg").string(), VersionRole::original},
                                        {saved.string(), VersionRole::saved},
                                        {later.string(), VersionRole::saved},
                                        {rescued.string(), VersionRole::creative}};
    EXPECT_EQ(scanVersions(frame), expected) << "the rescued file is never a saved version";

    // A gone thumbnail gives way to its full-resolution copy; a gone copy
    // leaves no original.
    fs::remove(thumbnails / "a.jpg");
    const fs::path full = make(thumbnails / "Full" / "a.jpg");
    EXPECT_EQ(scanVersions(frame).front(), (Version{full.string(), VersionRole::original}));
    fs::remove(full);
    // With both the thumbnail and its copy gone, the list starts at the first saved version.
    EXPECT_EQ(scanVersions(frame).front().role, VersionRole::saved);
}

TEST_F(StillVersions, TheMemoKeepsAListUntilClearedOrTheStillsPathsChange) {
    CandidateFrame frame = still();
    make(thumbnails / "a.jpg");
    ASSERT_EQ(versions(frame).size(), 1u);
    make(rescues / (stillID + "-lanczos-auto-100.jpg"));
    EXPECT_EQ(versions(frame).size(), 1u) << "memoised";
    EXPECT_EQ(scanVersions(frame).size(), 2u) << "a scan always reads the disk";
    clearVersionCache();
    EXPECT_EQ(versions(frame).size(), 2u);

    frame.rescuedPath = make(rescues / (stillID + ".jpg")).string();
    // The rescued path is part of the memo key, so setting it misses the memo and a fresh scan
    // finds all three files.
    EXPECT_EQ(versions(frame).size(), 3u) << "a new rescued path is a new key";
}

TEST_F(StillVersions, TheMemoEmptiesItselfPastFiveHundredKeys) {
    CandidateFrame frame = still();
    // Each distinct thumbnail path under a folder that does not exist adds its own key, even
    // though every scan finds nothing.
    for (int index = 0; index < 501; ++index) {
        frame.thumbnailPath = fmt::format("/nowhere/{}.jpg", index);
        versions(frame);
    }
    EXPECT_EQ(versionCacheCount(), 501u) << "500 stored keys do not flush";
    frame.thumbnailPath = "/nowhere/next.jpg";
    versions(frame);
    // The flush happens on the store that would make 502 keys, leaving only the new key.
    EXPECT_EQ(versionCacheCount(), 1u) << "501 stored keys flush before the next store";
}

TEST_F(StillVersions, OnDemandThumbnailsLiveInTheirOwnFolder) {
    // The call also creates Thumbnails/OnDemand under the given cache folder.
    const fs::path url = onDemandThumbnailURL(*Uuid::fromString(stillID), dir.path());
    EXPECT_EQ(url, dir.path() / "Thumbnails" / "OnDemand" / (stillID + ".jpg"));
    EXPECT_TRUE(fs::is_directory(url.parent_path()));
    // A cache folder that cannot be made still gives the URL.
    const fs::path blocked = make(dir.path() / "file");
    // A regular file stands where the cache folder would go, so creating it fails, yet the URL
    // still comes back without an exception.
    EXPECT_EQ(onDemandThumbnailURL(*Uuid::fromString(stillID), blocked).filename(), stillID + ".jpg");
}

TEST(StillVersionsDefault, CardsOpenOnTheCreativeFileOrTheOriginal) {
    using enum VersionRole;
    auto list = [](std::initializer_list<VersionRole> roles) {
        std::vector<Version> versions;
        for (VersionRole role : roles)
            versions.push_back({"/v", role});
        return versions;
    };
    struct Case {
        std::vector<Version> versions;
        bool preferCreative;
        std::size_t expected;
    };
    // A card prefers the creative index when asked, otherwise the first original. With neither, it
    // falls back to 0, which is also the answer for an empty list. For example, original,
    // creative, saved with preferCreative picks 1, and saved, original without it picks 1.
    const Case cases[] = {
        {{}, true, 0},
        {list({original, saved, creative}), true, 2},
        {list({original, saved, creative}), false, 0},
        {list({saved, original}), false, 1},
        {list({creative}), false, 0},
        {list({saved}), true, 0},
        {list({original, creative, saved}), true, 1},
        {list({saved, saved}), true, 0},
    };
    for (std::size_t index = 0; index < std::size(cases); ++index)
        EXPECT_EQ(defaultVersionIndex(cases[index].versions, cases[index].preferCreative),
                  cases[index].expected)
            << "case " << index;
}

TEST(ThumbnailRewrites, OneRewritePerPathAtATime) {
    // The second argument is a check run before the path is claimed. When it returns false,
    // nothing begins and the path is not held.
    EXPECT_FALSE(beginThumbnailRewrite("/t/declined.jpg", [] { return false; }));
    ASSERT_TRUE(beginThumbnailRewrite("/t/declined.jpg", [] { return true; }))
        << "a declined check holds nothing";
    endThumbnailRewrite("/t/declined.jpg");

    // Many threads ask for one path: exactly one gets it while it is held.
    std::atomic<int> granted = 0;
    std::vector<std::jthread> threads;
    for (int index = 0; index < 8; ++index)
        threads.emplace_back([&] {
            if (beginThumbnailRewrite("/t/a.jpg", [] { return true; }))
                ++granted;
        });
    // Clearing the vector joins every jthread, so all eight attempts finish before counting. None
    // of them ends its rewrite, so the path stays held throughout.
    threads.clear();
    EXPECT_EQ(granted.load(), 1);
    // An empty function is passed as the check here, and the rewrite is still granted.
    EXPECT_TRUE(beginThumbnailRewrite("/t/b.jpg", {})) << "other paths go on in parallel";
    endThumbnailRewrite("/t/a.jpg");
    endThumbnailRewrite("/t/b.jpg");
    EXPECT_TRUE(beginThumbnailRewrite("/t/a.jpg", {}));
    endThumbnailRewrite("/t/a.jpg");
}

} // namespace
} // namespace quillmark
