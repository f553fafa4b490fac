/*
 * Tests the helpers that find an already finished video for a clip. They match a file name's
 * trailing start time, walk export folders for candidates, and judge a measured size against the
 * master's. They also pick the first fitting candidate, then copy it or fall back to a writer. The
 * media cases are built with ffmpeg, and the walk uses placeholder files.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "app/actions/FinishedVideoFiles.h"
#include "stills/pictures/VideoSizes.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, so nested paths can be touched in one call.
void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(FinishedVideoFiles, NamesThatCarryTheStart) {
    // For a start of 65.4, a trailing -01-05 in minutes and seconds matches. The longer
    // hours-minutes-seconds-milliseconds form matches only at 400, not 399. The match ignores
    // letter case. Only .mp4 files match, and the digits must follow a hyphen.
    const std::pair<const char*, bool> cases[] = {
        {"moonrise-clip-004-01-05.mp4", true},
        {"MOONRISE-CLIP-00-01-05-400.MP4", true},
        {"x-01-06.mp4", false},
        {"x-00-01-05-399.mp4", false},
        {"x-01-05.mov", false},
        {"x01-05.mp4", false},
    };
    for (const auto& [name, carries] : cases)
        EXPECT_EQ(carriesStartTime(name, 65.4), carries) << name;
    // A negative start matches 00-00, and 3600 seconds matches 01-00-00-000.
    EXPECT_TRUE(carriesStartTime("a-00-00.mp4", -3));
    EXPECT_TRUE(carriesStartTime("a-01-00-00-000.mp4", 3600));
}

TEST(FinishedVideoFiles, RootWalkLeavesOutLyricSocialAndHiddenFiles) {
    test::TempDir dir;
    const fs::path root = dir.path() / "pack";
    touch(root / "Clips" / "moon-clip-01-05.mp4");
    touch(root / "Clips" / "moon-tiktok-reels-shorts-01-05.mp4");
    touch(root / "Clips" / "moon-ig-feed-01-05.mp4");
    touch(root / "Clips" / "moon-lyrics-01-05.mp4");
    touch(root / "Clips" / ".moon-01-05.mp4");
    touch(root / ".hidden" / "moon-01-05.mp4");
    touch(root / "Clips" / "moon-01-05.gif");
    touch(root / "Other" / "moon-00-01-05-400.mp4");
    touch(root / "Other" / "moon-02-00.mp4");

    // The walk skips a missing root and does not count a repeated root twice. It leaves out
    // social, lyric, hidden and non-mp4 files, so three remain.
    const auto files = finishedVideoFilesUnder({root, dir.path() / "missing", root});
    ASSERT_EQ(files.size(), 3u);
    // The given path is trimmed. Its "Full" sibling version comes first, then the path itself,
    // then the walked files whose names carry the start. That drops moon-02-00.
    const auto candidates = finishedVideoCandidates("  /shots/Thumbs/clip.mp4\n", files, 65.4);
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[0], fs::path("/shots/Thumbs/Full/clip.mp4"));
    EXPECT_EQ(candidates[1], fs::path("/shots/Thumbs/clip.mp4"));
    std::set<std::string> names{candidates[2].filename().string(), candidates[3].filename().string()};
    EXPECT_EQ(names, (std::set<std::string>{"moon-clip-01-05.mp4", "moon-00-01-05-400.mp4"}));
    EXPECT_TRUE(finishedVideoCandidates("", {}, 1).empty());
}

TEST(FinishedVideoFiles, SizeAcceptance) {
    struct Case {
        int width, height;
        long long masterWidth, masterHeight;
        bool accepted;
    };
    // A size slightly short of the master's, or the master's turned on its side, passes, while one
    // well below does not. With no master size, 1280x720 passes and 720x405 fails.
    const Case cases[] = {
        {3840, 2160, 3840, 2160, true}, {3820, 2160, 3840, 2160, true}, {3700, 2160, 3840, 2160, false},
        {1280, 720, 3840, 2160, false}, {2160, 3840, 3840, 2160, true}, {1920, 1080, 1920, 1080, true},
        {1280, 720, 0, 0, true},        {720, 405, 0, 0, false},        {1280, 720, 1920, 1, true},
        {1, 720, 0, 0, false},          {40, 20, 50, 30, true},         {1880, 1058, 1920, 1080, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFinishedVideoSize(c.width, c.height, c.masterWidth, c.masterHeight), c.accepted)
            << c.width << "x" << c.height << " for " << c.masterWidth << "x" << c.masterHeight;
}

TEST(FinishedVideoFiles, TakesTheFirstExistingCandidateThatFitsAndCopiesIt) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const fs::path proxy =
        test::makeMedia(dir.path(), "proxy.mp4", test::args({test::testPicture(0.4, 720, 404)}));
    const fs::path full =
        test::makeMedia(dir.path(), "full.mp4", test::args({test::testPicture(0.4, 1280, 720)}));
    const std::vector<fs::path> candidates{dir.path() / "gone.mp4", proxy, full};
    const auto sizes = StillPixels::fullResolutionStillURLs({proxy.string(), full.string()});

    // The missing file is skipped. With no master size the 720x404 proxy is too small, so the full
    // file is taken. At 1920x1080 nothing fits, and at 720x404 the proxy is the first that fits.
    EXPECT_EQ(finishedVideoURL(candidates, 0, 0, sizes), full);
    EXPECT_EQ(finishedVideoURL(candidates, 1280, 720, sizes), full);
    EXPECT_EQ(finishedVideoURL(candidates, 1920, 1080, sizes), std::nullopt);
    EXPECT_EQ(finishedVideoURL(candidates, 720, 404, sizes), proxy);

    const auto measure = [](const fs::path& file) { return StillPixels::videoDisplaySize(file.string()); };
    bool wrote = false;
    // The fitting file is copied into a folder that did not exist yet, and the writer is never
    // called.
    EXPECT_TRUE(copyFinishedVideoOrWrite(dir.path() / "out" / "c.mp4", candidates, 1280, 720, measure,
                                         [&] { wrote = true; }));
    EXPECT_FALSE(wrote);
    EXPECT_EQ(fs::file_size(dir.path() / "out" / "c.mp4"), fs::file_size(full));
    // When no candidate fits, the writer runs and false comes back; this writer writes nothing, so
    // no file appears.
    EXPECT_FALSE(copyFinishedVideoOrWrite(dir.path() / "d.mp4", candidates, 3840, 2160, measure,
                                          [&] { wrote = true; }));
    EXPECT_TRUE(wrote);
    EXPECT_FALSE(fs::exists(dir.path() / "d.mp4"));
}

} // namespace
} // namespace quillmark
