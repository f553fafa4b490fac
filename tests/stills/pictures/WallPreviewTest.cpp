/*
 * Checks how the wall preview gathers files: the message for missing stills, the still files and
 * folders to reveal, and which videos and stills count as full resolution. Paths arrive as raw
 * strings that may carry blanks and duplicates. Each helper trims them, skips what is gone and
 * lists each file once. Full-resolution checks prefer a thumbnail's Full copy where one exists,
 * and the last test builds video sizes by reading real clips' track headers.
 */
#include "stills/pictures/WallPreview.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/media/ColourMasters.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/VideoSizes.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

TEST(WallPreview, MissingStillsMessageTellsNeverMadeFromGone) {
    const std::string never = "No stills on disk yet. Generate stills or Run pack first.";
    const std::string gone = "Those stills are no longer on disk.";
    // An empty or all-blank list means the stills were never made. Any non-blank path, even a gone
    // one, means the stills existed once.
    EXPECT_EQ(WallPreview::missingStillsMessage({}), never);
    EXPECT_EQ(WallPreview::missingStillsMessage({"", "  ", "\n"}), never);
    EXPECT_EQ(WallPreview::missingStillsMessage({"", " /gone/a.jpg"}), gone);
}

TEST(WallPreview, StillFilesListEachThumbnailAndItsFullCopyOnce) {
    test::TempDir dir;
    const fs::path thumb = test::writeTextFile(dir.path() / "a.jpg", "a");
    const fs::path full = test::writeTextFile(dir.path() / "Full/a.jpg", "A");
    const fs::path onlyFull = test::writeTextFile(dir.path() / "Full/b.jpg", "B");
    const fs::path onlyThumb = test::writeTextFile(dir.path() / "c.jpg", "c");
    const auto files = WallPreview::stillFiles({thumb.string() + "\n", (dir.path() / "b.jpg").string(), "",
                                                thumb.string(), onlyThumb.string(), "/nowhere/d.jpg"});
    // A thumbnail comes before its full copy. b.jpg shows through its Full copy alone, and
    // duplicates, blanks and missing files are dropped.
    EXPECT_EQ(files, (std::vector<fs::path>{thumb, full, onlyFull, onlyThumb}));
    EXPECT_TRUE(WallPreview::stillFiles({"", "/nowhere/x.jpg"}).empty());
}

TEST(WallPreview, StillFoldersListEachFolderOnceFallingBackToTheFullCopy) {
    test::TempDir dir;
    const fs::path runA = dir.path() / "Thumbnails" / "A";
    const fs::path thumb = test::writeTextFile(runA / "a.jpg", "a");
    test::writeTextFile(runA / "b.jpg", "b");
    // Thumbnail deleted, its full copy kept: the Full folder is revealed.
    test::writeTextFile(dir.path() / "Thumbnails" / "B" / "Full" / "c.jpg", "C");
    // A directory named dir.jpg is not a still and adds no folder.
    fs::create_directories(dir.path() / "Thumbnails" / "B" / "dir.jpg");
    const auto folders =
        WallPreview::stillFolders({thumb.string(), thumb.string() + " ", (runA / "b.jpg").string(),
                                   (dir.path() / "Thumbnails/B/c.jpg").string(), "",
                                   (dir.path() / "Thumbnails/B/dir.jpg").string(), "/nowhere/x.jpg"});
    // runA appears once despite three paths into it. B's thumbnail is gone, so its Full folder
    // stands in.
    EXPECT_EQ(folders, (std::vector<fs::path>{runA, dir.path() / "Thumbnails" / "B" / "Full"}));
}

TEST(WallPreview, FullResolutionVideosMatchTheMasterSize) {
    test::TempDir dir;
    const fs::path big = test::writeTextFile(dir.path() / "big.mp4", "v");
    const fs::path small = test::writeTextFile(dir.path() / "small.mp4", "v");
    const fs::path smallFull = test::writeTextFile(dir.path() / "Full/small.mp4", "v");
    const fs::path phone = test::writeTextFile(dir.path() / "phone.mp4", "v");
    const fs::path unmeasured = test::writeTextFile(dir.path() / "unmeasured.mp4", "v");
    const fs::path gone = dir.path() / "gone.mp4";
    StillPixels::VideoSizeTable sizes = {
        {big.string(), {1920, 1080}},   {small.string(), {1280, 720}}, {smallFull.string(), {1920, 1080}},
        {phone.string(), {1080, 1920}}, // a rotated phone clip, longer against longer
        {gone.string(), {1920, 1080}},
    };
    const std::vector<std::string> clips = {big.string(),
                                            " " + big.string(),
                                            small.string(),
                                            phone.string(),
                                            unmeasured.string(),
                                            gone.string(),
                                            ""};

    // big matches 1920x1080, and its padded duplicate is dropped. small's entry is only 1280x720,
    // but its Full copy is 1920x1080 and listed instead. phone's 1080x1920 matches longer side to
    // longer side. unmeasured has no entry, and gone is not on disk.
    EXPECT_EQ(WallPreview::fullResolutionVideos(clips, 1920, 1080, sizes),
              (std::vector<fs::path>{big, smallFull, phone}));

    // Without its full copy the 1280 x 720 clip is not master-sized.
    sizes.erase(smallFull.string());
    fs::remove(smallFull);
    EXPECT_EQ(WallPreview::fullResolutionVideos({small.string()}, 1920, 1080, sizes),
              std::vector<fs::path>{});

    // With an unknown master any clip longer than 720 px counts.
    sizes[small.string()] = {1280, 720};
    sizes[unmeasured.string()] = {720, 404};
    // With a 0x0 master, small's 1280 exceeds 720 and counts, while 720x404 does not exceed 720.
    EXPECT_EQ(WallPreview::fullResolutionVideos({small.string(), unmeasured.string()}, 0, 0, sizes),
              std::vector<fs::path>{small});

    // A size of 1 px is never full resolution.
    sizes[big.string()] = {1, 1};
    // A 1x1 size is rejected even when the master size is unknown.
    EXPECT_EQ(WallPreview::fullResolutionVideos({big.string()}, 0, 0, sizes), std::vector<fs::path>{});
}

TEST(WallPreview, FullResolutionStillsAreFullCopiesLargeThumbnailsAndUpscales) {
    test::TempDir dir;
    auto picture = [&](const fs::path& path, int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::gray);
        StillPixels::writeJPEG(image, path, 0.8);
        return path;
    };
    const fs::path run = dir.path() / "Thumbnails" / "RUN";
    CandidateFrame withCopy;
    withCopy.id = Uuid::random();
    withCopy.thumbnailPath = picture(run / "a.jpg", 480, 270).string();
    const fs::path copy = picture(run / "Full" / "a.jpg", 1920, 1080);
    const fs::path upscale =
        picture(dir.path() / "Rescues" / (withCopy.id.toString() + "-lanczos-auto-100.jpg"), 64, 36);
    CandidateFrame small;
    small.id = Uuid::random();
    small.thumbnailPath = picture(run / "b.jpg", 480, 270).string();
    CandidateFrame large;
    large.id = Uuid::random();
    large.thumbnailPath = " " + picture(run / "c.jpg", 481, 270).string();

    // withCopy gives its Full copy and its upscale, and its repeat adds nothing. A 480-wide
    // thumbnail is too small, but 481 counts and is listed trimmed.
    EXPECT_EQ(WallPreview::fullResolutionStills({withCopy, small, large, withCopy}),
              (std::vector<fs::path>{copy, upscale, run / "c.jpg"}));
    EXPECT_TRUE(WallPreview::fullResolutionStills({small}).empty());
}

TEST(VideoSizes, MeasureClipsAndTheirFullCopiesFromTrackHeaders) {
    QM_REQUIRE_FFMPEG();
    test::TempDir dir;
    const fs::path clip = test::colourSecondsMaster(dir.path(), 1, 320, 180);
    fs::create_directories(dir.path() / "Full");
    const fs::path full = test::colourSecondsMaster(dir.path() / "Full", 1, 320, 180);
    const fs::path sideways = test::sidewaysMaster(dir.path());
    const fs::path notVideo = test::writeTextFile(dir.path() / "notes.mp4", "text");
    // The table is keyed by trimmed paths and also holds the Full copy found beside the clip. The
    // sideways clip is measured at 90x160. The text file, the blank path and the missing clip are
    // left out.
    const auto table = StillPixels::fullResolutionStillURLs(
        {clip.string() + " ", sideways.string(), notVideo.string(), "", (dir.path() / "gone.mp4").string()});
    EXPECT_EQ(table,
              (StillPixels::VideoSizeTable{
                  {clip.string(), {320, 180}}, {full.string(), {320, 180}}, {sideways.string(), {90, 160}}}));
    EXPECT_EQ(StillPixels::videoDisplaySize(sideways.string()), (StillPixels::VideoDisplaySize{90, 160}));
    EXPECT_FALSE(StillPixels::videoDisplaySize(notVideo.string()));
}

} // namespace
} // namespace quillmark
