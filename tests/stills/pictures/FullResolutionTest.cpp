/*
 * Tests when a still counts as full resolution, and the file handling built on that rule.
 * bestStill picks between a Full copy, a rescued file and the thumbnail. storeFullStill writes a
 * Full copy beside a thumbnail. existingUpscale reuses upscale files in the Rescues folder only at
 * an expected size. finishedExports lists the ready pictures with their titles. A fixture lays out
 * Cache/Thumbnails/RUN and Cache/Rescues inside a temporary directory, and every picture is a
 * single-colour JPEG, so only its size matters.
 */
#include "stills/pictures/FullResolution.h"

#include <set>

#include <QImageReader>
#include <gtest/gtest.h>

#include "stills/pictures/BestStill.h"
#include "stills/pictures/FinishedExports.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/UpscaleFiles.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace StillPixels;

QImage filled(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    return image;
}

fs::path writePicture(const fs::path& path, int width, int height) {
    // Returns the path, so a test can write a file and store its name in one expression.
    writeJPEG(filled(width, height), path, 0.8);
    return path;
}

TEST(FullResolution, TheLongerSideMustReachMostOfTheMasters) {
    struct Case {
        int width, height, masterWidth, masterHeight;
        bool expected;
    };
    // The pairs mark each boundary against the master: 3256 passes and 3255 fails for 3840, 1624
    // and 1623 for 1920, 1080 and 1079 for 1280. With a 0 x 0 master the bar is above 520. Only
    // the longer side of the picture is measured, so 1000 x 3256 passes too. A 1920 x 1 master
    // lets 521 pass just as an unknown master does.
    const Case cases[] = {
        {3256, 1000, 3840, 2160, true},
        {3255, 1000, 3840, 2160, false},
        {1000, 3256, 3840, 2160, true},
        {1624, 900, 1920, 1080, true},
        {1623, 900, 1920, 1080, false},
        {1080, 600, 1280, 720, true},
        {1079, 600, 1280, 720, false},
        {521, 300, 0, 0, true},
        {520, 300, 0, 0, false},
        {521, 300, 1920, 1, true},
        {1, 1, 0, 0, false},
        {1, 1, 1, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isFullResolution(c.width, c.height, c.masterWidth, c.masterHeight), c.expected)
            << c.width << "x" << c.height << " of " << c.masterWidth << "x" << c.masterHeight;
}

class StillFilesTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    fs::path cache() const { return dir.path() / "Cache"; }
    fs::path thumbnail() const { return cache() / "Thumbnails" / "RUN" / "still.jpg"; }
    fs::path fullCopy() const { return cache() / "Thumbnails" / "RUN" / "Full" / "still.jpg"; }
    fs::path rescues() const { return cache() / "Rescues"; }

    // Only the id and the thumbnail path are set, and no file is written, so each test chooses
    // what exists on disk.
    CandidateFrame frame() const {
        CandidateFrame still;
        still.id = *Uuid::fromString("0A4C5E1B-33F2-4D8E-9B61-7C20F5A9D3E4");
        still.thumbnailPath = thumbnail().string();
        return still;
    }
};

// The order of steps matters because each one adds a file. The 2000 x 1125 copy falls short of
// 3256 for a 4K master, so it is skipped until the 1920 x 1080 master, where it passes 1624 and
// beats the rescued file. The preview flag follows a bar at 480 px: the 481 px rescue is not a
// preview, but once it is rewritten at 480 px it is.
TEST_F(StillFilesTest, BestStillPrefersAFullCopyThenTheRescuedFileThenTheThumbnail) {
    CandidateFrame still = frame();
    EXPECT_FALSE(bestStill(still, 3840, 2160)) << "nothing on disk";

    writePicture(thumbnail(), 480, 270);
    auto best = bestStill(still, 3840, 2160);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->path, thumbnail().string());
    EXPECT_TRUE(best->isPreview);

    writePicture(fullCopy(), 2000, 1125); // too small for a 4K master: passed over
    best = bestStill(still, 3840, 2160);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->path, thumbnail().string());

    still.rescuedPath = writePicture(rescues() / "rescued.jpg", 481, 300).string();
    best = bestStill(still, 3840, 2160);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->path, still.rescuedPath);
    EXPECT_FALSE(best->isPreview) << "481 pixels is no longer a preview";
    writePicture(still.rescuedPath, 480, 300);
    EXPECT_TRUE(bestStill(still, 3840, 2160)->isPreview);

    best = bestStill(still, 1920, 1080); // now the copy is full resolution
    ASSERT_TRUE(best);
    EXPECT_EQ(best->path, fullCopy().string());
    EXPECT_FALSE(best->isPreview);
    EXPECT_EQ(best->image.size(), QSize(2000, 1125));
}

// 1000 x 600 is below the 1624 bar for 1920 x 1080, and a blank thumbnail path leaves nowhere to
// put a copy. The first acceptable picture is written to Full/still.jpg. A later, larger picture
// keeps the copy that still decodes, while a file that fails to decode is overwritten.
TEST_F(StillFilesTest, KeepingAFullStillNeverReplacesADecodableCopy) {
    EXPECT_FALSE(storeFullStill(filled(1000, 600), thumbnail().string(), 1920, 1080))
        << "not full resolution";
    EXPECT_FALSE(storeFullStill(filled(1920, 1080), "  ", 1920, 1080)) << "no place for a copy";
    auto kept = storeFullStill(filled(1900, 1000), thumbnail().string(), 1920, 1080);
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, fullCopy().string());
    EXPECT_EQ(QImageReader(QString::fromStdString(*kept)).size(), QSize(1900, 1000));
    kept = storeFullStill(filled(3840, 2160), thumbnail().string(), 1920, 1080);
    ASSERT_TRUE(kept);
    EXPECT_EQ(QImageReader(QString::fromStdString(*kept)).size(), QSize(1900, 1000)) << "left untouched";

    test::writeTextFile(fullCopy(), "broken");
    kept = storeFullStill(filled(1920, 1080), thumbnail().string(), 1920, 1080);
    ASSERT_TRUE(kept);
    EXPECT_EQ(QImageReader(QString::fromStdString(*kept)).size(), QSize(1920, 1080))
        << "a broken copy is replaced";
}

// The file name comes from the still, the upscale kind, the crop mode and the strength, so
// changing the strength to 0.5 or the kind to original points at a file that does not exist. A
// 1920 x 1080 master's portrait crop is 864 x 1080, and 1728 x 2160 is twice that, so it is
// accepted, while the master's own size is refused. With an unknown master, 480 px fails and 481
// passes.
TEST_F(StillFilesTest, ExistingUpscalesAreReusedOnlyAtTheExpectedSize) {
    CandidateFrame still = frame();
    still.cropMode = FrameCropMode::portrait;
    const fs::path file =
        rescues() / upscaleFileName(still, StillUpscale::metalFX, FrameCropMode::portrait, 1);
    EXPECT_FALSE(existingUpscale(still, StillUpscale::metalFX, 1920, 1080, cache(), 1)) << "no file";

    writePicture(file, 1728, 2160);
    EXPECT_EQ(existingUpscale(still, StillUpscale::metalFX, 1920, 1080, cache(), 1), file);
    EXPECT_FALSE(existingUpscale(still, StillUpscale::metalFX, 1920, 1080, cache(), 0.5)) << "other strength";
    EXPECT_FALSE(existingUpscale(still, StillUpscale::original, 1920, 1080, cache(), 1));

    writePicture(file, 1920, 1080);
    EXPECT_FALSE(existingUpscale(still, StillUpscale::metalFX, 1920, 1080, cache(), 1))
        << "the master's size";

    writePicture(file, 1200, 1500);
    EXPECT_FALSE(existingUpscale(still, StillUpscale::metalFX, 1920, 1080, cache(), 1));
    // The manual window is stored under the "4:5" key, the portrait key, before the file name is
    // computed again.
    still.manualCrops["4:5"] = FrameCropWindow{0.1, 0.1, 0.5, 0.5};
    const fs::path windowed =
        rescues() / upscaleFileName(still, StillUpscale::metalFX, FrameCropMode::portrait, 1);
    writePicture(windowed, 1200, 1500);
    EXPECT_EQ(existingUpscale(still, StillUpscale::metalFX, 1920, 1080, cache(), 1), windowed)
        << "a manual window allows more than a quarter of the master";

    CandidateFrame unknown = frame();
    const fs::path small =
        rescues() / upscaleFileName(unknown, StillUpscale::lanczos, FrameCropMode::autoCrop, 1);
    writePicture(small, 480, 200);
    EXPECT_FALSE(existingUpscale(unknown, StillUpscale::lanczos, 0, 0, cache(), 1));
    writePicture(small, 481, 200);
    EXPECT_EQ(existingUpscale(unknown, StillUpscale::lanczos, 0, 0, cache(), 1), small);
}

// The 480 x 270 thumbnail alone gives no Original. Once the files are laid out, the broken file,
// the master-sized lanczos upscale and one of the two 800 x 450 files are left out, which leaves
// four entries. Original and Creative come first in that order, and the set check allows the last
// two in either order.
TEST_F(StillFilesTest, FinishedExportsListOriginalCreativeUpscalesAndSavedFiles) {
    CandidateFrame still = frame();
    writePicture(thumbnail(), 480, 270);
    EXPECT_TRUE(finishedExports(still, 1920, 1080).empty()) << "a small thumbnail is not an original";

    writePicture(fullCopy(), 1920, 1080);
    still.rescuedPath = writePicture(rescues() / (still.id.toString() + ".jpg"), 2048, 1152).string();
    const std::string id = still.id.toString();
    writePicture(rescues() / (id + "-realesrgan-auto-60.jpg"), 3840, 2160);
    writePicture(rescues() / (id + "-lanczos-auto-100.jpg"), 1920, 1080); // the master's own size
    writePicture(rescues() / (id + "-saved-copy.jpg"), 800, 450);
    writePicture(rescues() / (id + "-local-input.jpg"), 800, 450);
    test::writeTextFile(rescues() / (id + "-broken.jpg"), "not a picture");

    const auto exports = finishedExports(still, 1920, 1080);
    ASSERT_EQ(exports.size(), 4u);
    EXPECT_EQ(exports[0].title, "Original");
    EXPECT_EQ(exports[0].path, fullCopy().string());
    EXPECT_EQ(exports[0].menuTitle(), "Original 1920\u00d71080");
    EXPECT_EQ(exports[1].kind, FinishedExport::Kind::creative);
    EXPECT_EQ(exports[1].title, "Creative upscale");
    std::set<std::string> titles{exports[2].title, exports[3].title};
    EXPECT_EQ(titles, (std::set<std::string>{"Print 2\u00d7 \u00b7 60%", "Saved"}));

    // With an unknown master size the master-sized upscale is offered too.
    EXPECT_EQ(finishedExports(still, 0, 0).size(), 5u);
}

// The size text is "width×height" only while both sides are usable, and the menu title adds it
// after a space only when it is not empty.
TEST(FinishedExport, SizeTextNeedsBothSides) {
    FinishedExport entry{"p", "Saved", "p", 3840, 2160, FinishedExport::Kind::saved};
    EXPECT_EQ(entry.sizeText(), "3840\u00d72160");
    EXPECT_EQ(entry.menuTitle(), "Saved 3840\u00d72160");
    entry.height = 1;
    EXPECT_EQ(entry.sizeText(), "");
    EXPECT_EQ(entry.menuTitle(), "Saved");
}

} // namespace
} // namespace quillmark
