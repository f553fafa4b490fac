/*
 * Tests how the master controller supplies pictures for stills: on-demand thumbnails grabbed from
 * a project's master video when the stored thumbnail is unreadable, a full-resolution source copy
 * kept next to a thumbnail, and grabs that write into the project they were started for rather
 * than the selected one. Each test builds projects from the fixture, starts the model with them,
 * and calls an asynchronous method whose callback fills a local optional. The event loop then runs
 * until that optional is set. Tests that need a real master video first pass QM_REQUIRE_FFMPEG.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <QImage>

#include "app/AppState.h"
#include "app/StillsFixture.h"
#include "app/master/MasterSession.h"
#include "export/clips/MediaExporterError.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Adds one helper to the stills fixture: it makes a one-second, solid-colour H.264 master video in
// the temporary home, so grabs have real frames to read.
class MasterStillsTest : public test::StillsTest {
  protected:
    // The default 320x180 size is what the thumbnail size check and the centre pixel at (160, 90)
    // below rely on; a test that needs another resolution passes it explicitly.
    fs::path master(const std::string& name, const std::string& colour, const std::string& size = "320x180") {
        return test::makeMedia(temp.home(), name,
                               test::args({{"-f", "lavfi", "-i", "color=c=" + colour + ":s=" + size + ":d=1"},
                                           {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
    }
};

// The three rescore values equal the stored lumaMean 0.5, sharpness 0.6 and aesthetic 0.7, so
// nothing changes and updatedAt must stay as captured before the call.
TEST_F(MasterStillsTest, ARescoreThatChangesNothingDoesNotStampTheProject) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.scores.lumaMean = 0.5;
    frame.scores.sharpness = 0.6;
    frame.scores.aesthetic = 0.7;
    AppState& model = startWith({projectWith(frame)});
    const auto stamped = model.selectedProject()->updatedAt;
    const auto id = model.selectedProject()->id;

    // The project id is passed explicitly, so the rescore is addressed to a project and not taken
    // from the selection.
    AppStateTestAccess::applyDarkFrameRescores(model, {{frame.id, {0.5, 0.6, 0.7}}}, id);
    EXPECT_EQ(model.selectedProject()->updatedAt, stamped);
}

// A still whose thumbnail file loads keeps it: storing an on-demand picture leaves the path as it
// was and creates no on-demand folder in the cache.
TEST_F(MasterStillsTest, AnOnDemandThumbnailIsNotWrittenOverAReadableOne) {
    const fs::path thumb = temp.home() / "thumb.png";
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::green);
    // The picture is really written so that the existing thumbnail is readable; if the save
    // failed, the test would not exercise this case.
    ASSERT_TRUE(small.save(QString::fromStdString(thumb.string())));
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.thumbnailPath = thumb.string();
    AppState& model = startWith({projectWith(frame)});

    model.master().storeOnDemandThumbnail(small, model.selectedProject()->id, frame.id);
    EXPECT_EQ(stored().thumbnailPath, thumb.string());
    // Checking that the folder is absent shows that nothing was written to disk, not only that the
    // stored path was kept.
    EXPECT_FALSE(fs::exists(model.cacheFolder() / "Thumbnails/OnDemand"));
}

// The thumbnail path names a file that does not exist, so loading falls back to grabbing the
// master at 0.5 s, which lies inside the one-second video.
TEST_F(MasterStillsTest, AStillWithoutThumbnailGetsAnOnDemandOneFromTheMaster) {
    QM_REQUIRE_FFMPEG();
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = 0.5;
    frame.thumbnailPath = (temp.home() / "missing.jpg").string();
    QuillmarkProject project = projectWith(frame);
    project.sourceBookmark = makeBookmark(master("master.mp4", "red"));
    AppState& model = startWith({project});

    // The outer optional stays empty until the callback runs. An empty inner optional means the
    // load answered but had no picture.
    std::optional<std::optional<QImage>> shown;
    // With a width of 0 the picture keeps the master's own 320x180 size, as the size check below
    // expects. The default stop token is never stopped.
    model.master().loadThumbnail(frame, std::nullopt, 0, {},
                                 [&](std::optional<QImage> picture) { shown = std::move(picture); });
    ASSERT_TRUE(test::runEventsUntil([&] { return shown.has_value(); }));
    ASSERT_TRUE(shown->has_value());
    EXPECT_EQ((*shown)->size(), QSize(320, 180));
    // After the grab, the stored still points at a new file named after the still's id with a .jpg
    // extension.
    const fs::path onDemand = fs::path(stored().thumbnailPath);
    EXPECT_EQ(onDemand.filename(), frame.id.toString() + ".jpg");
    EXPECT_TRUE(fs::exists(onDemand));
}

// A grab started while the first project is selected must store its thumbnail in that project,
// even though the selection moves to the second before the grab finishes.
TEST_F(MasterStillsTest, AGrabLandsOnTheProjectItBeganOnAfterTheSelectionMoved) {
    QM_REQUIRE_FFMPEG();
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = 0.5;
    frame.thumbnailPath = (temp.home() / "missing.jpg").string();
    QuillmarkProject first = projectWith(frame);
    first.sourceBookmark = makeBookmark(master("master.mp4", "red"));
    // The other project holds a still with the same id, so writing by
    // selection would land there.
    QuillmarkProject second = projectWith(frame);
    // Only the project id changes; the copied still keeps the same frame id in both projects.
    second.id = Uuid::random();
    AppState& model = startWith({first, second});
    ASSERT_EQ(model.selectedProjectID(), first.id);

    std::optional<std::optional<QImage>> shown;
    model.master().loadStillThumbnail(frame,
                                      [&](std::optional<QImage> picture) { shown = std::move(picture); });
    // The selection moves before any events run, so the grab is guaranteed to complete after the
    // move.
    model.setSelectedProjectID(second.id);
    ASSERT_TRUE(test::runEventsUntil([&] { return shown.has_value(); }));
    EXPECT_EQ(fs::path(model.project(first.id)->frames[0].thumbnailPath).filename(),
              frame.id.toString() + ".jpg");
    // The second project's still keeps its unreadable path, because the grab wrote only into the
    // first.
    EXPECT_EQ(model.project(second.id)->frames[0].thumbnailPath, frame.thumbnailPath);

    QImage other(40, 30, QImage::Format_RGB32);
    other.fill(Qt::blue);
    // Storing by the second project's id writes into that project. Its thumbnail is still
    // unreadable, so the readable-thumbnail guard does not stop the write.
    model.master().storeOnDemandThumbnail(other, second.id, frame.id);
    EXPECT_EQ(fs::path(model.project(second.id)->frames[0].thumbnailPath).filename(),
              frame.id.toString() + ".jpg");
}

// No source bookmark is set, so the fallback to the master fails as well. The callback then gets
// an empty picture, and the stored still stays equal to the original.
TEST_F(MasterStillsTest, WhenTheMasterFailsTooTheCardStaysEmptyAndTheStillUnchanged) {
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.thumbnailPath = (temp.home() / "missing.jpg").string();
    AppState& model = startWith({projectWith(frame)});

    std::optional<std::optional<QImage>> shown;
    model.master().loadStillThumbnail(frame,
                                      [&](std::optional<QImage> picture) { shown = std::move(picture); });
    ASSERT_TRUE(test::runEventsUntil([&] { return shown.has_value(); }));
    EXPECT_FALSE(shown->has_value());
    EXPECT_EQ(stored(), frame);
}

// The selected project's master is red and the other's is blue. Reading a frame by the other
// project's id must give blue pixels.
TEST_F(MasterStillsTest, MasterFrameReadsTheMasterOfTheProjectItIsGiven) {
    QM_REQUIRE_FFMPEG();
    QuillmarkProject selected = test::namedProject("Selected");
    selected.sourceBookmark = makeBookmark(master("red.mp4", "red"));
    QuillmarkProject other = test::namedProject("Other");
    other.sourceBookmark = makeBookmark(master("blue.mp4", "blue"));
    AppState& model = startWith({selected, other});
    ASSERT_EQ(model.selectedProjectID(), selected.id);

    std::optional<QImage> grabbed;
    model.master().masterFrame(
        other.id, 0.5, [&](QImage picture) { grabbed = std::move(picture); },
        [](std::exception_ptr) { ADD_FAILURE() << "the grab failed"; });
    ASSERT_TRUE(test::runEventsUntil([&] { return grabbed.has_value(); }));
    // (160, 90) is the centre of the 320x180 frame. The loose bounds leave room for the colour
    // shift that lossy yuv420p encoding causes.
    const QColor centre = grabbed->pixelColor(160, 90);
    EXPECT_GT(centre.blue(), 200);
    EXPECT_LT(centre.red(), 60);
}

// The first sourceImage call grabs a 640x360 frame from the master and stores it in a Full folder
// next to the thumbnail. Later calls read that copy, even after the master is removed.
TEST_F(MasterStillsTest, ASourceImageIsGrabbedOnceAndThenReadFromItsFullCopy) {
    QM_REQUIRE_FFMPEG();
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.timestamp = 0.5;
    // Because of this thumbnail path, the full copy is expected at Thumbnails/run/Full/still.jpg.
    frame.thumbnailPath = (temp.home() / "Thumbnails/run/still.jpg").string();
    QImage thumb(160, 90, QImage::Format_RGB32);
    thumb.fill(Qt::gray);
    fs::create_directories(temp.home() / "Thumbnails/run");
    ASSERT_TRUE(thumb.save(QString::fromStdString(frame.thumbnailPath)));
    QuillmarkProject project = projectWith(frame);
    // The recorded source size matches the 640x360 master that is made two lines below.
    project.sourceWidth = 640;
    project.sourceHeight = 360;
    project.sourceBookmark = makeBookmark(master("master.mp4", "red", "640x360"));
    AppState& model = startWith({project});

    // Runs one sourceImage call to completion. It returns the picture, or rethrows the failure so
    // that the try/catch further down can inspect the error.
    const auto source = [&] {
        std::optional<QImage> picture;
        std::exception_ptr error;
        model.master().sourceImage(
            frame, *model.selectedProject(), model.cacheFolder(),
            [&](QImage image) { picture = std::move(image); },
            [&](std::exception_ptr failure) { error = failure; });
        // EXPECT is used here because gtest's ASSERT macros can only appear in functions that
        // return void, and this lambda returns a picture.
        EXPECT_TRUE(test::runEventsUntil([&] { return picture.has_value() || error; }));
        if (error)
            std::rethrow_exception(error);
        return *picture;
    };
    EXPECT_EQ(source().size(), QSize(640, 360));
    const fs::path full = temp.home() / "Thumbnails/run/Full/still.jpg";
    ASSERT_TRUE(fs::exists(full));

    // The master is gone now: the second read comes from the stored copy.
    fs::remove(temp.home() / "master.mp4");
    EXPECT_EQ(source().size(), QSize(640, 360));

    // A master much smaller than the recorded size never becomes the source.
    fs::remove(full);
    // The recorded size is now 1920x1080, but the new master is only 320x180. With the full copy
    // removed, the grab has to come from that small master, and it is refused.
    model.updateSelectedProject([&](QuillmarkProject& edited) {
        edited.sourceWidth = 1920;
        edited.sourceHeight = 1080;
        edited.sourceBookmark = makeBookmark(master("small.mp4", "red", "320x180"));
    });
    try {
        source();
        ADD_FAILURE() << "expected cannotCreateImage";
    } catch (const MediaExporterError& error) {
        EXPECT_STREQ(error.what(), "A source-resolution still could not be created.");
    }
    // The refused grab must not leave a full copy behind.
    EXPECT_FALSE(fs::exists(full));
}

// A 400x200 picture loaded at width 100 is scaled to 100x50, so the aspect ratio is kept. A load
// whose stop token has been requested must never call its callback.
TEST_F(MasterStillsTest, ACardPictureIsScaledToItsWidthAndAStoppedLoadAnswersNothing) {
    const fs::path thumb = temp.home() / "wide.png";
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(QString::fromStdString(thumb.string())));
    CandidateFrame frame;
    frame.id = Uuid::random();
    frame.thumbnailPath = thumb.string();
    AppState& model = startWith({projectWith(frame)});

    bool stoppedAnswered = false;
    std::stop_source stop;
    model.master().loadThumbnail(frame, std::nullopt, 100, stop.get_token(),
                                 [&](std::optional<QImage>) { stoppedAnswered = true; });
    // The stop is requested before the event loop runs, so the first load has had no chance to
    // answer yet.
    stop.request_stop();
    std::optional<std::optional<QImage>> shown;
    model.master().loadThumbnail(frame, std::nullopt, 100, {},
                                 [&](std::optional<QImage> picture) { shown = std::move(picture); });
    ASSERT_TRUE(test::runEventsUntil([&] { return shown.has_value(); }));
    // After the second load answers, this flushes anything still queued, so a late answer from the
    // stopped load would show up in stoppedAnswered.
    test::runPendingEvents();
    ASSERT_TRUE(shown->has_value());
    EXPECT_EQ((*shown)->size(), QSize(100, 50));
    EXPECT_FALSE(stoppedAnswered);
}

} // namespace
} // namespace quillmark
