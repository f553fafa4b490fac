/*
 * Tests image::writeJpeg and image::readImage inside a temporary home. A write returns an empty
 * string on success and a message on failure. It replaces the file only when the new image is
 * written in full, and it leaves no scratch file in the folder.
 */
#include <filesystem>

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include "platform/image/ImageFiles.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(ImageFilesTest, AJpegReplacesItsFileOnlyWhenWholeAndLeavesNoScratchFile) {
    test::TempHome home;
    const fs::path folder = home.home() / "stills";
    fs::create_directories(folder);
    const fs::path file = folder / "still.jpg";
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(QColor(200, 20, 20));
    QImage blue(32, 24, QImage::Format_RGB32);
    blue.fill(QColor(20, 20, 200));

    ASSERT_EQ(image::writeJpeg(red, file, 0.9), "");
    ASSERT_EQ(image::writeJpeg(blue, file, 0.9), "");
    const auto read = image::readImage(file);
    ASSERT_TRUE(read);
    // A width of 32 shows the blue image replaced the red one.
    EXPECT_EQ(read->width(), 32);
    EXPECT_EQ(entriesIn(folder), 1u);

    // A write that cannot happen leaves the file as it was and nothing beside it.
    EXPECT_NE(image::writeJpeg(QImage(), file, 0.9), "");
    // A regular file used as a parent folder makes this target unwritable.
    const fs::path blocked = test::writeTextFile(home.home() / "a file", "x") / "still.jpg";
    EXPECT_NE(image::writeJpeg(red, blocked, 0.9), "");
    // The file is still 32 wide, so the failed writes left the earlier file untouched.
    EXPECT_EQ(image::readImage(file)->width(), 32);
    EXPECT_EQ(entriesIn(folder), 1u);
}

} // namespace
} // namespace quillmark
