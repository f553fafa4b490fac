/*
 * Checks where a rescued still is stored and how a project records it. Storing writes a JPEG under
 * the cache folder's Rescues folder, replaces any earlier picture for the same frame id and
 * refreshes its thumbnail cache entry. A failed store leaves the earlier file as the only file
 * there. rescueTarget gathers what a rescue needs from the project, and markRescued changes only
 * the first frame that carries the id.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "model/QuillmarkProject.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/ThumbnailCache.h"
#include "stills/rescue/FakeCreativeTool.h"
#include "stills/rescue/RescueTarget.h"
#include "stills/rescue/RescuedFile.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

QImage solid(int width, int height, Qt::GlobalColor color) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

TEST(RescuedFileTest, TheRescuedFileIsReplacedWholeAndAFailedStoreKeepsTheEarlierOne) {
    test::TempDir dir;
    const Uuid id = *Uuid::fromString("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    // The lowercase id becomes an uppercase file name with a .jpg ending.
    const fs::path expected = dir.path() / "Rescues" / "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D.jpg";
    EXPECT_EQ(Rescue::rescuedFileURL(dir.path(), id), expected);

    EXPECT_EQ(Rescue::storeRescuedPicture(solid(80, 60, Qt::red), dir.path(), id), expected);
    EXPECT_EQ(Rescue::storeRescuedPicture(solid(120, 90, Qt::green), dir.path(), id), expected);
    const auto stored = StillPixels::image(expected.string());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), QSize(120, 90));
    EXPECT_GT(QColor(stored->pixel(60, 45)).green(), 200);
    // The thumbnail cache is keyed by the file path and holds the second picture's 120 × 90 size,
    // not the first's 80 × 60.
    const auto cached = thumbnailImageCache().object(expected.string());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), QSize(120, 90));

    EXPECT_ANY_THROW(Rescue::storeRescuedPicture(QImage(), dir.path(), id));
    EXPECT_EQ(StillPixels::pixelSize(expected.string()), (StillPixels::StillSize{120, 90}));
    // No temporary file is left beside the kept picture after the failed store.
    EXPECT_EQ(test::folderNames(expected.parent_path()),
              std::vector<std::string>{expected.filename().string()});

    test::writeTextFile(dir.path() / "blocker", "x");
    // A cache folder path that runs through a regular file cannot hold a Rescues folder, so
    // storing throws.
    EXPECT_ANY_THROW(Rescue::storeRescuedPicture(solid(8, 8, Qt::red), dir.path() / "blocker", id));
}

TEST(RescuedFileTest, TheStartingProjectAndItsStillAreKept) {
    QuillmarkProject project;
    project.preset = PackPreset::wedding;
    project.sourceBookmark = std::vector<std::uint8_t>{1, 2, 3};
    CandidateFrame first, twin, other;
    first.id = Uuid::random();
    other.id = Uuid::random();
    first.timestamp = 4.5;
    // twin repeats first's id further down the list, so the checks below show that the earlier
    // frame with an id is the one used and changed.
    twin.id = first.id;
    project.frames = {other, first, twin};

    const auto target = rescueTarget(project, "/cache/p", first.id);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->projectID, project.id);
    EXPECT_EQ(target->cacheFolder, fs::path("/cache/p"));
    EXPECT_EQ(target->masterBookmark, project.sourceBookmark);
    EXPECT_EQ(target->frame, first);
    EXPECT_TRUE(target->isWedding);
    EXPECT_FALSE(rescueTarget(project, "/cache/p", Uuid::random()));

    EXPECT_TRUE(Rescue::markRescued(project, first.id, "/cache/p/Rescues/x.jpg"));
    EXPECT_EQ(project.frames[1].rescuedPath, "/cache/p/Rescues/x.jpg");
    EXPECT_TRUE(project.frames[1].rescueAccepted);
    EXPECT_EQ(project.frames[0], other);
    EXPECT_EQ(project.frames[2], twin);

    const QuillmarkProject before = project;
    EXPECT_FALSE(Rescue::markRescued(project, Uuid::random(), "/elsewhere.jpg"));
    EXPECT_EQ(project.frames, before.frames);
}

} // namespace
} // namespace quillmark
