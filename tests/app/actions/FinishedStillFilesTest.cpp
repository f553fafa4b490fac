/*
 * Tests how finished still files are found on disk. durationLabel gives the time token used in
 * file names, and stillFileURL searches export roots for a picture matching a still's time,
 * upscale and size. fullStillFileURL looks for a full-size copy beside the thumbnail before the
 * thumbnail itself. The fixture writes real gray images, so the size checks read true pixels.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <QImage>

#include "app/actions/ExportedStills.h"
#include "app/actions/FinishedStillFiles.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class FinishedStillFilesTest : public test::TempHomeTest {
  protected:
    // Creates parent folders and returns the path so a test can compare it with what the lookup
    // finds.
    fs::path picture(const fs::path& file, int width, int height) {
        fs::create_directories(file.parent_path());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::gray);
        EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
        return file;
    }

    // The thumbnail path is only named, not written; each test decides what exists there.
    CandidateFrame still(double seconds) {
        CandidateFrame frame;
        frame.id = Uuid::random();
        frame.timestamp = seconds;
        frame.thumbnailPath = (temp.home() / "Thumbnails/run/still.jpg").string();
        return frame;
    }
};

TEST(DurationLabelTest, RoundsAndSwitchesToHoursAtOneHour) {
    // 65.4 rounds to 65 and reads 1m05s; a negative value clamps to zero; 3599.6 rounds to 3600
    // and so takes the hours form.
    EXPECT_EQ(durationLabel(65.4), "1m05s");
    EXPECT_EQ(durationLabel(-3), "0m00s");
    EXPECT_EQ(durationLabel(3599.6), "1h00m00s");
    EXPECT_EQ(durationLabel(3725), "1h02m05s");
}

TEST_F(FinishedStillFilesTest, AnExportedOriginalIsFoundByItsTokensButNotAsAProof) {
    const fs::path root = temp.home() / "Exports";
    // 65.2 s gives the 1m05s token, and every token here matches, yet a name starting with
    // "proof-" is not accepted.
    picture(root / "Pack/proof-artist-1m05s-auto-original-1920x1080.jpg", 1920, 1080);
    const CandidateFrame frame = still(65.2);
    EXPECT_FALSE(stillFileURL(frame, StillUpscale::original, 1920, 1080, temp.home(), {root}, 1));
    const fs::path wanted = picture(root / "Pack/artist-1m05s-auto-original-1920x1080.jpg", 1920, 1080);
    EXPECT_EQ(stillFileURL(frame, StillUpscale::original, 1920, 1080, temp.home(), {root}, 1), wanted);
    // Blank folder text gives search roots that find nothing.
    EXPECT_FALSE(
        stillFileURL(frame, StillUpscale::original, 1920, 1080, temp.home(), exportSearchRoots("  "), 1));
}

TEST_F(FinishedStillFilesTest, ALanczosExportMustBeTwiceTheMasterWithinEightPixels) {
    const fs::path root = temp.home() / "Exports";
    const CandidateFrame frame = still(65.2);
    // 3820 is 20 pixels short of 2 × 1920 = 3840, outside the eight-pixel allowance, so only the
    // 3840-wide file matches.
    picture(root / "a-1m05s-auto-lanczos-3820.jpg", 3820, 2160);
    EXPECT_FALSE(stillFileURL(frame, StillUpscale::lanczos, 1920, 1080, temp.home(), {root}, 1));
    const fs::path wide = picture(root / "b-1m05s-auto-lanczos-3840.jpg", 3840, 2160);
    EXPECT_EQ(stillFileURL(frame, StillUpscale::lanczos, 1920, 1080, temp.home(), {root}, 1), wide);
}

TEST_F(FinishedStillFilesTest, TheOwnFullCopyComesFirstThenTheThumbnailWhenItIsFullSize) {
    CandidateFrame frame = still(1);
    picture(frame.thumbnailPath, 320, 180);
    // A 320×180 thumbnail is smaller than the 1920×1080 master, so no full still is found.
    EXPECT_FALSE(fullStillFileURL(frame, 1920, 1080));
    const fs::path full = picture(fs::path(frame.thumbnailPath).parent_path() / "Full/still.jpg", 1920, 1080);
    EXPECT_EQ(fullStillFileURL(frame, 1920, 1080), full);

    // With no Full copy beside big.jpg, the 1700×956 thumbnail itself is returned.
    frame.thumbnailPath = picture(temp.home() / "big.jpg", 1700, 956).string();
    EXPECT_EQ(fullStillFileURL(frame, 1920, 1080), fs::path(frame.thumbnailPath));
}

} // namespace
} // namespace quillmark
