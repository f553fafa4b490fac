/*
 * Checks the StillPixels helpers that write JPEG stills and thumbnails, read back their sizes,
 * decode small thumbnails and work out display-corrected sizes. Each test writes real files into a
 * temporary directory and reads them back with Qt's image reader. The expectations are therefore
 * on what lands on disk, not on in-memory results. Two helpers are shared: filled makes a
 * solid-colour RGB32 picture, and storedSize reads a file's size from its header.
 */
#include "stills/pictures/StillImages.h"

#include <QImageReader>
#include <gtest/gtest.h>

#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace StillPixels;

// Solid-colour pictures compress to tiny files, so the many writes here stay quick. The default
// colour is sampled again after the resize test enlarges a picture.
QImage filled(int width, int height, QColor colour = QColor(200, 120, 40)) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// QImageReader::size reads only the header, so a wrong thumbnail size shows up without a full
// decode. An unreadable file gives an invalid QSize, which fails the comparison.
QSize storedSize(const fs::path& path) {
    return QImageReader(QString::fromStdString(path.string())).size();
}

TEST(StillImages, ThumbnailsShrinkToTheirLimitButNeverBelow160NorGrow) {
    test::TempDir dir;
    struct Case {
        QSize picture;
        int maxPixel;
        QSize written;
    };
    // Worked cases: 4000x3000 at limit 100 is raised to the floor of 160, and 3000*160/4000 = 120.
    // 1920x1080 at 480 gives 1080*480/1920 = 270. 2000x1 keeps its shorter side at 1 rather than
    // 0.24. 1001x1000 at 160 gives 159.84, which rounds to 160.
    const Case cases[] = {
        {{4000, 3000}, 100, {160, 120}}, // the floor of 160 wins
        {{300, 200}, 480, {300, 200}},   // never enlarged
        {{1920, 1080}, 480, {480, 270}}, {{2000, 1}, 480, {480, 1}},
        {{1001, 1000}, 160, {160, 160}}, // half away from zero
    };
    for (const auto& c : cases) {
        // Every case writes to the same path, so each write must replace the last one. The thumbs
        // folder is absent before the first write, so writeThumbnail has to create it.
        const fs::path path = dir.path() / "thumbs" / "t.jpg";
        writeThumbnail(filled(c.picture.width(), c.picture.height()), path, c.maxPixel);
        EXPECT_EQ(storedSize(path), c.written) << c.picture.width() << "x" << c.picture.height();
    }
}

TEST(StillImages, JpegWritesCreateTheirFolderAndFailWhereNoFolderCanBe) {
    test::TempDir dir;
    // Two folder levels that do not exist yet make writeJPEG create nested directories.
    const fs::path nested = dir.path() / "a" / "b" / "still.jpg";
    writeJPEG(filled(64, 48), nested, fullResolutionQuality);
    EXPECT_EQ(pixelSize(nested.string()), (StillSize{64, 48}));
    // A later write replaces the file.
    writeJPEG(filled(32, 24), nested, 0.5);
    EXPECT_EQ(pixelSize(nested.string()), (StillSize{32, 24}));

    // A regular file used as a parent folder makes directory creation fail. That surfaces as
    // std::filesystem::filesystem_error, while an empty QImage is refused with WriteError by both
    // writers.
    const fs::path blocker = test::writeTextFile(dir.path() / "file", "x");
    EXPECT_THROW(writeJPEG(filled(8, 8), blocker / "still.jpg", 0.9), fs::filesystem_error);
    EXPECT_THROW(writeJPEG(QImage(), dir.path() / "empty.jpg", 0.9), WriteError);
    EXPECT_THROW(writeThumbnail(QImage(), dir.path() / "empty.jpg", 480), WriteError);
    // A failed write leaves the earlier file whole and nothing beside it.
    EXPECT_THROW(writeJPEG(QImage(), nested, 0.9), WriteError);
    EXPECT_EQ(pixelSize(nested.string()), (StillSize{32, 24}));
    // Counting every entry, rather than checking one name, catches a leftover file of any name.
    EXPECT_EQ(std::distance(fs::directory_iterator(nested.parent_path()), {}), 1);
}

TEST(StillImages, HigherQualityKeepsMoreBytes) {
    test::TempDir dir;
    QImage noisy(256, 256, QImage::Format_RGB32);
    // Mixing the coordinates makes neighbouring pixels differ, which gives JPEG detail to discard.
    // A flat picture could come out almost the same size at both qualities.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + y * 7) % 256));
    writeJPEG(noisy, dir.path() / "high.jpg", 0.94);
    writeJPEG(noisy, dir.path() / "low.jpg", 0.3);
    EXPECT_GT(fs::file_size(dir.path() / "high.jpg"), fs::file_size(dir.path() / "low.jpg"));
}

TEST(StillImages, DisplayAspectCorrectsOnlyClearlyNonSquarePixels) {
    struct Case {
        int width, height;
        double displayWidth, displayHeight;
        std::optional<StillSize> expected;
    };
    // 1440x1080 shown at 1920x1080 is clearly non-square and is corrected. 1920 against 1900
    // differs by about 1 %, so it is left alone. A source side of 1, a display side of 2 and a NaN
    // display width all give nullopt.
    const Case cases[] = {
        {1440, 1080, 1920, 1080, StillSize{1920, 1080}},
        {1920, 1080, 1900, 1080, std::nullopt}, // within 3 %
        {100, 100, 3000, 100, std::nullopt},    // out of proportion
        {720, 576, 1024, 576, StillSize{1024, 576}},
        {1, 1080, 1920, 1080, std::nullopt},
        {1440, 1080, 2, 1080, std::nullopt},
        {1440, 1080, 0.0 / 0.0, 1080, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayAspectSize(c.width, c.height, c.displayWidth, c.displayHeight), c.expected)
            << c.width << "x" << c.height;
}

TEST(StillImages, ResizeStretchesToTheSizeAsked) {
    const QImage picture = filled(40, 30);
    // An equal cacheKey means the same shared image data, so no copy or scale happened.
    EXPECT_EQ(resized(picture, 40, 30).cacheKey(), picture.cacheKey()) << "the same size is the same picture";
    EXPECT_EQ(resized(picture, 10, 50).size(), QSize(10, 50));
    // Zero and negative sizes are clamped to 1x1 rather than yielding a null image.
    EXPECT_EQ(resized(picture, 0, -3).size(), QSize(1, 1));
    const QImage grown = resized(picture, 80, 60);
    EXPECT_EQ(grown.pixelColor(40, 30), QColor(200, 120, 40));
}

TEST(StillImages, FileReadersLeaveOutWhatCannotBeRead) {
    test::TempDir dir;
    const fs::path tiny = dir.path() / "tiny.png";
    ASSERT_TRUE(filled(1, 1).save(QString::fromStdString(tiny.string())));
    // A 1x1 image is readable, yet pixelSize treats it as having no usable size.
    EXPECT_FALSE(pixelSize(tiny.string())) << "a 1 × 1 image has no usable size";
    EXPECT_TRUE(isReadableImage(tiny.string()));
    // An empty path, a missing file, text behind a .jpg name, a folder and a blank path all give
    // empty results without throwing.
    EXPECT_FALSE(pixelSize(""));
    EXPECT_FALSE(pixelSize((dir.path() / "missing.jpg").string()));
    const fs::path text = test::writeTextFile(dir.path() / "notes.jpg", "not a picture");
    EXPECT_FALSE(pixelSize(text.string()));
    EXPECT_FALSE(image(text.string()));
    EXPECT_FALSE(isReadableImage(dir.path().string())) << "a folder is not an image";
    EXPECT_FALSE(thumbnailImage("  ", 480));
}

TEST(StillImages, ThumbnailsDecodeSmallAndUpright) {
    test::TempDir dir;
    const fs::path path = dir.path() / "wide.jpg";
    writeJPEG(filled(1200, 600), path, 0.9);
    // The surrounding blank and newline are trimmed before decoding. 1200x600 at 300 comes out as
    // 300x150, keeping its 2:1 shape.
    auto thumbnail = thumbnailImage(" " + path.string() + "\n", 300);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(300, 150));
    thumbnail = thumbnailImage(path.string(), 10);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(32, 16)) << "never decoded under 32 pixels";
}

} // namespace
} // namespace quillmark
