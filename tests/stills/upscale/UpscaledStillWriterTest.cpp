/*
 * Tests that an upscaled still is written under a name made from the still's id, the engine and
 * the strength, in the folder of its rescued file or else the cache's Rescues folder. An earlier
 * file of the same name is replaced and the version memo is cleared after each write. A picture of
 * the wrong size, a stop request or a destination that cannot be replaced leave no file behind.
 * Tests call clearVersionCache at their end so the next test starts with an empty memo.
 */
#include "stills/upscale/UpscaledStillWriter.h"

#include <gtest/gtest.h>

#include "platform/foundation/Cancelled.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillVersions.h"
#include "stills/upscale/LocalUpscalerError.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace StillPixels;

const std::string stillID = "0A4C5E1B-33F2-4D8E-9B61-7C20F5A9D3E4";

QImage filled(int width, int height, QColor colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

class UpscaledStillWriter : public ::testing::Test {
  protected:
    // The thumbnail lies under the cache folder and no rescued path is set, so writes go to
    // Cache/Rescues.
    CandidateFrame still() const {
        CandidateFrame frame;
        frame.id = *Uuid::fromString(stillID);
        frame.thumbnailPath = (cache / "Thumbnails" / "RUN" / "a.jpg").string();
        return frame;
    }
    std::vector<fs::path> filesIn(const fs::path& folder) const {
        std::vector<fs::path> files;
        std::error_code error;
        // With the error-code overload a missing folder yields no entries instead of throwing.
        for (const auto& entry : fs::directory_iterator(folder, error))
            files.push_back(entry.path());
        return files;
    }

    test::TempDir dir;
    fs::path cache = dir.path() / "Cache";
    QImage source = filled(200, 100, QColor(20, 90, 160));
};

TEST_F(UpscaledStillWriter, StoresUnderTheUpscaleNameAndReplacesAnEarlierFile) {
    const CandidateFrame frame = still();
    const fs::path rescues = cache / "Rescues";
    const fs::path first =
        writeUpscaledStill(filled(400, 200, Qt::red), source, frame, StillUpscale::lanczos, cache, 1);
    // Strength 1 appears as 100 in the name, so the same engine and strength always land on the
    // same file.
    EXPECT_EQ(first, rescues / (stillID + "-lanczos-auto-100.jpg"));
    EXPECT_EQ(pixelSize(first.string()), (StillSize{400, 200}));
    ASSERT_EQ(versions(frame).size(), 1u);

    // The same name again: the file is replaced and the version memo sees it.
    writeUpscaledStill(filled(400, 200, Qt::green), source, frame, StillUpscale::lanczos, cache, 1);
    // Green at a sampled pixel shows the second write replaced the first file instead of being
    // skipped.
    EXPECT_GT(qGreen(image(first.string())->pixel(10, 10)), 200);
    // Another engine and strength give a second name, so the memo must now list two versions.
    writeUpscaledStill(filled(400, 200, Qt::blue), source, frame, StillUpscale::metalFX, cache, 0.6);
    EXPECT_EQ(versions(frame).size(), 2u) << "the memo was cleared after the write";
    EXPECT_EQ(filesIn(rescues).size(), 2u) << "no hidden file stays behind";
    clearVersionCache();
}

TEST_F(UpscaledStillWriter, AWrongSizeOrAStopWritesNothing) {
    const CandidateFrame frame = still();
    try {
        // 405 is not twice the source's 200, so the writer refuses the picture with the
        // user-facing error.
        writeUpscaledStill(filled(405, 200, Qt::red), source, frame, StillUpscale::realESRGAN, cache, 1);
        FAIL() << "a picture 5 px too wide was stored";
    } catch (const LocalUpscalerError& error) {
        EXPECT_STREQ(error.what(),
                     "Print 2\u00d7 could not finish this frame. The original was not saved in its place.");
    }
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the call, so the writer throws Cancelled and stores nothing.
    EXPECT_THROW(writeUpscaledStill(filled(400, 200, Qt::red), source, frame, StillUpscale::lanczos, cache, 1,
                                    stop.get_token()),
                 Cancelled);
    EXPECT_TRUE(filesIn(cache / "Rescues").empty());
    // The original engine keeps the source's size.
    EXPECT_NO_THROW(writeUpscaledStill(source, source, frame, StillUpscale::original, cache, 1));
}

TEST_F(UpscaledStillWriter, TheFolderFollowsTheCreativeFileElseTheCacheFolder) {
    CandidateFrame frame = still();
    // With a rescued file set, the upscaled still goes into that file's folder.
    frame.rescuedPath = (dir.path() / "Kept" / (stillID + ".jpg")).string();
    const QImage doubled = filled(400, 200, Qt::red);
    EXPECT_EQ(writeUpscaledStill(doubled, source, frame, StillUpscale::lanczos, cache, 1).parent_path(),
              dir.path() / "Kept");
    frame.rescuedPath.clear();
    frame.thumbnailPath.clear();
    EXPECT_EQ(writeUpscaledStill(doubled, source, frame, StillUpscale::lanczos, cache, 1).parent_path(),
              cache / "Rescues");

    // A destination that cannot be replaced (a folder stands there): the
    // file system's error, and the hidden file is gone.
    fs::create_directories(cache / "Rescues" / (stillID + "-metalfx-auto-100.jpg") / "inner");
    EXPECT_THROW(writeUpscaledStill(doubled, source, frame, StillUpscale::metalFX, cache, 1),
                 fs::filesystem_error);
    EXPECT_FALSE(fs::exists(cache / "Rescues" / ("." + stillID + "-upscale-writing.jpg")));
    clearVersionCache();
}

} // namespace
} // namespace quillmark
