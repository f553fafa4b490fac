/*
 * Unit tests of the still file helpers, each working in a fresh temporary folder. They cover
 * cachedUpscale, which decides whether an upscale already stored under Rescues can be reused for a
 * crop. They cover copyOrWriteStill, which keeps the bytes of a JPEG or encodes a picture again in
 * the format asked. They also cover the replacing writes, which must leave an existing file
 * untouched when they throw. Test pictures are made in memory as solid RGB32 images and written
 * with QImageWriter.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageWriter>

#include "app/actions/ReplacingWrites.h"
#include "app/actions/StillExport.h"
#include "app/actions/StillVersionExport.h"
#include "export/clips/MediaExporterError.h"
#include "platform/foundation/AtomicFile.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/UpscaleFiles.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

QImage picture(int width, int height, QColor color = Qt::darkCyan) {
    QImage made(width, height, QImage::Format_RGB32);
    made.fill(color);
    return made;
}

// Makes the parent folders first, so fixture paths under folders that do not exist yet still work.
// A failed write shows up as a test failure.
fs::path writePicture(const fs::path& file, int width, int height, const char* format = "jpeg") {
    fs::create_directories(file.parent_path());
    QImageWriter writer(QString::fromStdString(file.string()), format);
    EXPECT_TRUE(writer.write(picture(width, height)));
    return file;
}

class ExportFilesTest : public ::testing::Test {
  protected:
    test::TempDir dir;
};

TEST_F(ExportFilesTest, CachedUpscaleIsTakenOnlyWhenItsSizeFits) {
    QuillmarkProject project;
    project.sourceWidth = 640;
    project.sourceHeight = 360;
    CandidateFrame still;
    still.rescuedPath = (dir.path() / "Rescues" / "rescued.jpg").string();
    FrameCropWindow window{0.1, 0.1, 0.5, 0.5};
    // Rules as the table shows them, for a 640x360 master. For the source crop, 1280x720 is taken,
    // as is anything within 8 px of it such as 1286x724, while the master's own size and other
    // sizes are refused. For a square, the 720x720 automatic size is taken. A manual window of
    // half by half is taken at 300x300 but not at 150x150, and without a window 300x300 is
    // refused. With no master size at all, the file is taken.
    struct Case {
        FrameCropMode crop;
        bool manualWindow;
        int width, height;
        int masterWidth, masterHeight;
        bool taken;
    } cases[] = {
        {FrameCropMode::source, false, 1280, 720, 640, 360, true},
        {FrameCropMode::source, false, 1286, 724, 640, 360, true},  // within 8 px
        {FrameCropMode::source, false, 644, 362, 640, 360, false},  // the master's own size
        {FrameCropMode::source, false, 1000, 562, 640, 360, false}, // neither
        {FrameCropMode::square, false, 720, 720, 640, 360, true},
        {FrameCropMode::square, true, 300, 300, 640, 360, true},   // manual window, above a quarter
        {FrameCropMode::square, true, 150, 150, 640, 360, false},  // not above a quarter
        {FrameCropMode::square, false, 300, 300, 640, 360, false}, // no window
        {FrameCropMode::autoCrop, false, 300, 300, 0, 0, true},    // no master size: taken
    };
    for (const Case& c : cases) {
        project.sourceWidth = c.masterWidth;
        project.sourceHeight = c.masterHeight;
        // Manual crops are reset for every case, so a window from an earlier row never leaks into
        // the next.
        still.manualCrops.clear();
        if (c.manualWindow)
            still.manualCrops[std::string(rawValue(c.crop))] = window;
        const fs::path file =
            dir.path() / "Rescues" / StillPixels::upscaleFileName(still, StillUpscale::lanczos, c.crop, 0.5);
        // Removes the previous case's file at the same name, so each case tests only the picture
        // it writes.
        fs::remove(file);
        writePicture(file, c.width, c.height);
        const auto found = cachedUpscale(&still, StillUpscale::lanczos, c.crop, project, 0.5, dir.path());
        EXPECT_EQ(found.has_value(), c.taken) << c.width << "x" << c.height << " crop " << rawValue(c.crop);
        if (found) {
            // When a file is taken, the size reported is the size of the file on disk.
            EXPECT_EQ(found->width, c.width);
        }
    }
    // The original engine never looks for a cached upscale, and a null still yields nothing.
    EXPECT_EQ(
        cachedUpscale(&still, StillUpscale::original, FrameCropMode::autoCrop, project, 0.5, dir.path()),
        std::nullopt);
    EXPECT_EQ(
        cachedUpscale(nullptr, StillUpscale::lanczos, FrameCropMode::autoCrop, project, 0.5, dir.path()),
        std::nullopt);
}

TEST_F(ExportFilesTest, CopyOrWriteKeepsJpegBytesAndReencodesTheRest) {
    // The upper-case .JPG extension still counts as JPEG for the byte copy below.
    const fs::path jpeg = writePicture(dir.path() / "v.JPG", 64, 48);
    const fs::path png = writePicture(dir.path() / "v.png", 64, 48, "png");
    const fs::path out = dir.path() / "out";
    test::writeTextFile(out / "taken.jpg", "old");

    // The last argument asks for PNG. false keeps JPEG, so a JPEG source is copied byte for byte
    // over the existing "old" file.
    copyOrWriteStill(jpeg, out / "taken.jpg", false);
    EXPECT_EQ(readFileContents(out / "taken.jpg"), readFileContents(jpeg))
        << "copied byte for byte, replacing";

    // JPEG to PNG, PNG to PNG and PNG to JPEG are all encoded again, and the 64x48 size survives
    // each one.
    copyOrWriteStill(jpeg, out / "a.png", true);
    EXPECT_EQ(readFileContents(out / "a.png").substr(1, 3), "PNG");
    copyOrWriteStill(png, out / "b.png", true);
    EXPECT_EQ(StillPixels::pixelSize((out / "b.png").string()), (StillPixels::StillSize{64, 48}));
    copyOrWriteStill(png, out / "c.jpg", false);
    EXPECT_EQ(StillPixels::pixelSize((out / "c.jpg").string()), (StillPixels::StillSize{64, 48}));
    // Working files start with a dot, so none may remain once the writes finish.
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "no working file stays behind";
}

TEST_F(ExportFilesTest, AFailingWriteKeepsTheOldFile) {
    const fs::path old = test::writeTextFile(dir.path() / "keep.jpg", "old");
    // A missing source throws the filesystem error, a file that is not a picture throws
    // MediaExporterError, and so does an empty QImage. In each case the old file keeps "old".
    EXPECT_THROW(copyOrWriteStill(dir.path() / "gone.jpg", old, false), fs::filesystem_error);
    EXPECT_EQ(readFileContents(old), "old");
    test::writeTextFile(dir.path() / "broken.png", "not a picture");
    EXPECT_THROW(copyOrWriteStill(dir.path() / "broken.png", old, false), MediaExporterError);
    EXPECT_EQ(readFileContents(old), "old");
    EXPECT_THROW(writeImageReplacing(QImage(), old, false), MediaExporterError);
    EXPECT_EQ(readFileContents(old), "old");

    const fs::path blocker = test::writeTextFile(dir.path() / "file.txt", "x");
    // A regular file used as a parent folder makes both the picture write and the file copy throw.
    EXPECT_THROW(writeImageReplacing(picture(8, 8), blocker / "still.jpg", false), MediaExporterError);
    EXPECT_ANY_THROW(copyFileReplacing(old, blocker / "still.jpg"));
}

} // namespace
} // namespace quillmark
