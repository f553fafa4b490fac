/*
 * Tests masterFrame, which finds a picture for a time in the source, savedStillPath, and
 * withMediaAccess, which opens stored grants before running a body. masterFrame decodes through a
 * FrameImageSource passed in. When decoding fails it falls back to a saved still near that time;
 * with nothing to try it raises an unavailable BookmarkError. Grants are made from files under a
 * temporary home, so each test gets fresh ones.
 */
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QImage>

#include "pipeline/MasterFrame.h"
#include "pipeline/MediaAccess.h"
#include "pipeline/MovieFrame.h"
#include "platform/foundation/Cancelled.h"
#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Solid colours let a test read one pixel to tell which source supplied the picture.
QImage filled(int width, int height, Qt::GlobalColor colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

class MasterFrameTest : public test::TempHomeTest {
  protected:
    // Saves a 64 by 36 PNG in the temporary home and returns its path for use as a saved still.
    fs::path savedStill(const std::string& name, Qt::GlobalColor colour) {
        const fs::path file = temp.home() / name;
        filled(64, 36, colour).save(QString::fromStdString(file.string()), "PNG");
        return file;
    }
};

// Throws rather than returning nullopt, to check that a decoder error is passed on and not
// swallowed.
const FrameImageSource failingDecode = [](const fs::path&, double) -> std::optional<QImage> {
    throw std::runtime_error("The preview could not be decoded.");
};

TEST_F(MasterFrameTest, AFailedPreviewIsReportedUnlessASavedStillLiesAtThatTime) {
    MasterFrameSource source;
    source.previewURL = temp.home() / "preview.mp4";
    try {
        // No saved still exists yet, so the decoder's own message must reach the caller unchanged.
        masterFrame(source, 2.0, {}, failingDecode);
        FAIL() << "expected the preview's error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "The preview could not be decoded.");
    }

    // A still 0.05 s from the requested time stands in for the failed preview; its red pixel shows
    // it was used.
    source.stills = {{Uuid::random(), 2.05, savedStill("near.png", Qt::red).string()}};
    const QImage picture = masterFrame(source, 2.0, {}, failingDecode);
    EXPECT_EQ(picture.pixelColor(3, 3), QColor(Qt::red));
}

TEST_F(MasterFrameTest, WithNothingToTryTheGrantErrorIsUnavailable) {
    try {
        // An empty source has no preview, grant or still.
        masterFrame({}, 1.0, {}, failingDecode);
        FAIL() << "expected BookmarkError";
    } catch (const BookmarkError& error) {
        EXPECT_EQ(error.which(), BookmarkError::unavailable);
    }
}

TEST_F(MasterFrameTest, AStopBeforeASourceEndsWithCancelled) {
    std::stop_source stop;
    // The stop is requested before the call, so Cancelled wins over the decoder's error.
    stop.request_stop();
    MasterFrameSource source;
    source.previewURL = temp.home() / "preview.mp4";
    EXPECT_THROW(masterFrame(source, 0, stop.get_token(), failingDecode), Cancelled);
}

TEST(SavedStillPathTest, AStillMatchesBelowEightHundredthsElseTheFocusedOne) {
    const SavedStill first{Uuid::random(), 10.0, "/stills/first.jpg"};
    const SavedStill focused{Uuid::random(), 30.0, "/stills/focused.jpg"};
    const std::vector<SavedStill> stills{first, focused};
    struct Case {
        double seconds;
        std::optional<Uuid> focus;
        std::optional<std::string> expected;
    };
    // A still matches when it lies under 0.08 s away: 10.05 and 9.95 match the still at 10, but
    // 10.08 does not. A time match beats the focus; without one the focused still is returned
    // whatever its time, and a focus id naming no still gives nothing.
    for (const Case& c : std::vector<Case>{
             {10.05, std::nullopt, "/stills/first.jpg"},
             {9.95, focused.id, "/stills/first.jpg"},
             {10.08, std::nullopt, std::nullopt},
             {10.08, focused.id, "/stills/focused.jpg"},
             {20.0, Uuid::random(), std::nullopt},
         })
        EXPECT_EQ(savedStillPath(stills, c.focus, c.seconds), c.expected) << c.seconds;
}

TEST_F(MasterFrameTest, TheGrantOfTheMasterIsGrabbedWhenThereIsNoPreview) {
    QM_REQUIRE_FFMPEG();
    // A one-second solid blue 160 by 90 clip encoded as H.264.
    const fs::path master = test::makeMedia(temp.home(), "master.mp4",
                                            test::args({{"-f", "lavfi", "-i", "color=c=blue:s=160x90:d=1"},
                                                        {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    MasterFrameSource source;
    source.sourceBookmark = makeBookmark(master);
    // The decoder reads the real file through frameImage, so the grant must be resolved to a
    // usable path.
    const QImage picture = masterFrame(source, 0.5, {}, [](const fs::path& url, double seconds) {
        return std::optional(frameImage(url, seconds, std::nullopt, {}));
    });
    EXPECT_EQ(picture.size(), QSize(160, 90));
    // A threshold instead of exact blue allows for colour drift from yuv420p encoding.
    EXPECT_GT(picture.pixelColor(80, 45).blue(), 200);
}

TEST_F(MasterFrameTest, AMovieThatCannotBeReadGivesItsOwnSentence) {
    const fs::path broken = test::writeTextFile(temp.home() / "broken.mp4", "not a movie at all");
    // Any std::exception passes; the test checks only that unreadable bytes raise instead of
    // yielding a picture.
    EXPECT_THROW(frameImage(broken, 0, temp.home() / "cache", {}), std::exception);
}

// --- media access ---

class MediaAccessTest : public test::TempHomeTest {
  protected:
    // Writes a small file with that name and returns a bookmark for it.
    std::vector<std::uint8_t> grant(const std::string& name) {
        return makeBookmark(test::writeTextFile(temp.home() / name, name));
    }
};

TEST_F(MediaAccessTest, TheBodyGetsTheMasterAndTheSourceOfItsSound) {
    const auto master = grant("master.mov");
    const auto song = grant("song.wav");
    struct Case {
        std::optional<std::vector<std::uint8_t>> master, song;
        std::optional<std::string> expectedMaster;
        std::string expectedAudio;
    };
    // With both grants the body gets the master, and the song as audio; without a song the master
    // also serves as audio; without a master the url is empty and the song is the audio.
    for (const Case& c : std::vector<Case>{{master, song, "master.mov", "song.wav"},
                                           {master, std::nullopt, "master.mov", "master.mov"},
                                           {std::nullopt, song, std::nullopt, "song.wav"}}) {
        std::optional<std::string> seenMaster;
        std::string seenAudio;
        withMediaAccess(c.master, c.song, [&](const std::optional<fs::path>& url, const fs::path& audio) {
            if (url)
                seenMaster = url->filename().string();
            seenAudio = audio.filename().string();
        });
        EXPECT_EQ(seenMaster, c.expectedMaster);
        EXPECT_EQ(seenAudio, c.expectedAudio);
    }
}

TEST_F(MediaAccessTest, AFailingGrantOrNoGrantKeepsTheBodyFromRunning) {
    const auto master = grant("master.mov");
    const auto song = grant("song.wav");
    // Deleting the file after making its grant makes that grant fail to open.
    fs::remove(temp.home() / "song.wav");
    bool ran = false;
    const MediaAccessBody body = [&](const std::optional<fs::path>&, const fs::path&) { ran = true; };
    EXPECT_ANY_THROW(withMediaAccess(master, song, body));
    EXPECT_THROW(withMediaAccess(std::nullopt, std::nullopt, body), BookmarkError);
    // Neither a failing grant nor having no grants may run the body.
    EXPECT_FALSE(ran);

    // An exception thrown by the body itself propagates out of withMediaAccess.
    EXPECT_THROW(withMediaAccess(master, std::nullopt,
                                 [](const std::optional<fs::path>&, const fs::path&) {
                                     throw std::runtime_error("The body failed.");
                                 }),
                 std::runtime_error);
}

} // namespace
} // namespace quillmark
