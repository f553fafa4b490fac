/*
 * Tests the export of every clip and photo of a project into one folder. allVideosJob picks and
 * orders the items and allVideosFolderName names the folder. writeAllVideosAndPhotos renders or
 * copies each item through the standard writers while reporting progress, and allVideosSummary
 * turns its tally into the status line. Worker tests build a real master with ffmpeg and are
 * skipped when the tools are missing.
 */
#include <QImage>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/actions/AllVideosExport.h"
#include "platform/foundation/Cancelled.h"
#include "platform/system/grants/Bookmarks.h"
#include "stills/pictures/StillImages.h"
#include "stills/pictures/StillPaths.h"
#include "stills/pictures/VideoSizes.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// kept becomes isSelected; an empty filePath means the clip has no finished file to copy.
MotionCandidate clip(double start, double duration, bool kept, std::string filePath = {}) {
    MotionCandidate made;
    made.id = Uuid::random();
    made.start = start;
    made.duration = duration;
    made.isSelected = kept;
    made.filePath = std::move(filePath);
    return made;
}

// The image is saved at exactly the given size so later pixel-size checks can read it back.
fs::path writePicture(const fs::path& file, int width, int height) {
    fs::create_directories(file.parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
    return file;
}

TEST(AllVideosSummary, ReadsWhatWasWrittenCopiedAndLost) {
    // Videos and photos are told apart by file name; an upper-case .MP4 still counts as a video.
    const auto files = [](int videos, int photos) {
        std::vector<fs::path> made;
        for (int i = 0; i < videos; ++i)
            made.emplace_back(fmt::format("v{}.MP4", i));
        for (int i = 0; i < photos; ++i)
            made.emplace_back(fmt::format("p{}.jpg", i));
        return made;
    };
    struct Case {
        AllVideosTally tally;
        const char* text;
    };
    // The copied videos and photos are summed (1 + 0 gives "1 file ... was", 2 gives "files ...
    // were"). The first failure is quoted, and three failures add "3 photos could not be
    // finished". With nothing written the first failure stands alone, and with nothing at all the
    // summary says nothing was written.
    const Case cases[] = {
        {{files(3, 3), 1, 0, {"The photo failed."}},
         "Saved 3 high-resolution videos and 3 photos to moonrise-videos-and-photos. 1 file already on this "
         "computer was copied. The photo failed."},
        {{files(1, 0), 0, 0, {}}, "Saved 1 high-resolution videos to moonrise-videos-and-photos."},
        {{files(0, 1), 0, 1, {}},
         "Saved 1 photos to moonrise-videos-and-photos. 1 file already on this computer was copied."},
        {{files(2, 0), 2, 0, {}},
         "Saved 2 high-resolution videos to moonrise-videos-and-photos. 2 files already on this computer "
         "were "
         "copied."},
        {{files(1, 0), 0, 0, {"A.", "B.", "C."}},
         "Saved 1 high-resolution videos to moonrise-videos-and-photos. A. 3 photos could not be finished."},
        {{{}, 0, 0, {"A.", "B."}}, "A."},
        {{{}, 0, 0, {}}, "Nothing was written."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allVideosSummary(c.tally, "moonrise-videos-and-photos"), c.text);
}

TEST(AllVideosJob, TakesKeptAndRejectedClipsInStartOrderAndPhotosOnlyWhenAsked) {
    QuillmarkProject project;
    project.artist = "Moonrise";
    // Rejected clips are taken too, sorted by start; the two clips at 2 s keep their project
    // order.
    project.motions = {clip(9, 1, true), clip(2, 1, false), clip(2, 3, true), clip(0, 1, false)};
    CandidateFrame late, early;
    late.timestamp = 20;
    early.timestamp = 1;
    project.frames = {late, early};

    const AllVideosJob withPhotos = allVideosJob(project, true);
    ASSERT_EQ(withPhotos.clips.size(), 4u);
    EXPECT_EQ(withPhotos.clips[0].start, 0);
    EXPECT_EQ(withPhotos.clips[1], project.motions[1]);
    EXPECT_EQ(withPhotos.clips[2], project.motions[2]);
    // Photos come back sorted by timestamp, 1 s before 20 s.
    EXPECT_EQ(withPhotos.photos, (std::vector<CandidateFrame>{early, late}));
    EXPECT_TRUE(allVideosJob(project, false).photos.empty());

    // The folder name is the lower-cased artist plus a suffix; an empty artist gives
    // "untitled-project", and an artist with no usable characters gives "quillmark".
    EXPECT_EQ(allVideosFolderName(project, true), "moonrise-videos-and-photos");
    EXPECT_EQ(allVideosFolderName(project, false), "moonrise-videos");
    project.artist = "";
    EXPECT_EQ(allVideosFolderName(project, false), "untitled-project-videos");
    project.artist = "***";
    EXPECT_EQ(allVideosFolderName(project, false), "quillmark-videos");
}

class AllVideosWorkerTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        if (!test::mediaToolsAvailable())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make media fixtures";
        // A 640×360, 25 fps master with a 440 Hz tone; -shortest keeps the sound no longer than
        // the picture.
        master = test::makeMedia(
            temp.home(), "master.mp4",
            test::args({{"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=4", "-f", "lavfi", "-i",
                         "sine=frequency=440:duration=4"},
                        {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}}));
        job.project.artist = "Moonrise";
        job.project.sourceWidth = 640;
        job.project.sourceHeight = 360;
        job.project.sourceBookmark = makeBookmark(master);
        // Built after the grant is set on the project.
        job.master = masterFrameSource(job.project);
        job.photoSettings.cacheFolder = temp.home() / "cache";
        job.destination = temp.home() / "out" / "moonrise-videos-and-photos";
    }

    AllVideosTally run(std::stop_token stop = {}) {
        // Every progress report is kept in steps; the default stop token never asks to stop.
        return writeAllVideosAndPhotos(
            job, AllVideosWriters::standard(),
            [&](double fraction, const std::string& status) { steps.emplace_back(fraction, status); }, stop);
    }

    fs::path master;
    AllVideosJob job;
    std::vector<std::pair<double, std::string>> steps;
};

TEST_F(AllVideosWorkerTest, RendersMissingClipsCopiesFinishedOnesAndPlacesPhotos) {
    // The second clip was rendered at master size by an earlier export; a
    // 320-pixel proxy of the first one is no use.
    const fs::path pack = temp.home() / "pack";
    // The folder text is padded with a space and a newline, and the finished clip inside it is
    // still found.
    job.project.lastExportFolderPath = " " + pack.string() + "\n";
    fs::create_directories(pack / "Clips");
    fs::create_directories(temp.home() / "thumbs");
    // Its name carries 00-02, matching the clip starting at 2 s, and it is at master size, so it
    // is copied.
    test::makeMedia(pack / "Clips", "moonrise-clip-00-02.mp4",
                    test::args({test::testPicture(0.5, 640, 360), {"-c:v", "libx264"}}));
    const fs::path proxy =
        test::makeMedia(temp.home() / "thumbs", "proxy.mp4",
                        test::args({test::testPicture(0.5, 320, 180), {"-c:v", "libx264"}}));
    job.clips = {clip(0.4, 1, true, proxy.string()), clip(2, 1, false)};
    // One photo has a full-size JPEG already, the other is grabbed from the master.
    CandidateFrame saved, grabbed;
    saved.timestamp = 1;
    saved.thumbnailPath = writePicture(temp.home() / "thumbs" / "saved.jpg", 640, 360).string();
    grabbed.timestamp = 3;
    // Nothing is written at this path, so this photo has to be grabbed from the master.
    grabbed.thumbnailPath = (temp.home() / "thumbs" / "never-written.jpg").string();
    job.photos = {saved, grabbed};
    job.master = masterFrameSource(job.project);

    const AllVideosTally tally = run();

    const fs::path out = job.destination;
    // Output names number the items from 001. Clips carry their start as minutes and seconds;
    // photos carry the duration label, the upscale and the size.
    EXPECT_EQ(tally.written,
              (std::vector<fs::path>{out / "moonrise-clip-001-00-00.mp4", out / "moonrise-clip-002-00-02.mp4",
                                     out / "moonrise-still-001-0m01s-auto-original-640x360.jpg",
                                     out / "moonrise-still-002-0m03s-auto-original-640x360.jpg"}));
    EXPECT_EQ(tally.copiedVideos, 1u);
    EXPECT_EQ(tally.copiedPhotos, 1u);
    EXPECT_TRUE(tally.failures.empty());
    for (const fs::path& video : {tally.written[0], tally.written[1]}) {
        const auto measured = StillPixels::measureVideo(video.string());
        ASSERT_TRUE(measured) << video;
        EXPECT_EQ(measured->size, (StillPixels::VideoDisplaySize{640, 360}));
        // Only the first clip, rendered from the master, has sound; the copied file was made
        // without any.
        EXPECT_EQ(measured->hasAudio, video == tally.written[0]);
    }
    for (const fs::path& photo : {tally.written[2], tally.written[3]})
        EXPECT_EQ(StillPixels::pixelSize(photo.string()), (StillPixels::StillSize{640, 360})) << photo;

    // The fraction is the item index over all four items, announced before each item, so no step
    // reaches 1. Clips and photos are numbered separately in the text.
    const std::vector<std::pair<double, std::string>> expected{{0, "Writing high-resolution video 1 of 2"},
                                                               {0.25, "Copying video 2 of 2"},
                                                               {0.5, "Copying photo 1 of 2"},
                                                               {0.75, "Writing photo 2 of 2"}};
    EXPECT_EQ(steps, expected);
}

TEST_F(AllVideosWorkerTest, APhotoThatCannotBeRenderedIsCountedAndTheJobGoesOn) {
    CandidateFrame outside;
    outside.timestamp = 1;
    job.photos = {outside};
    // The grab goes through the job's own grant: a grant to another file
    // than the master gives no picture.
    const fs::path other = writePicture(temp.home() / "other.png", 16, 16);
    // The grant now points at an unrelated picture and the stored stills are emptied.
    job.master.sourceBookmark = makeBookmark(other);
    job.master.stills.clear();
    const AllVideosTally tally = run();
    EXPECT_TRUE(tally.written.empty());
    ASSERT_EQ(tally.failures.size(), 1u);
    EXPECT_FALSE(tally.failures[0].empty());
    // The destination folder is made even when nothing is written.
    EXPECT_TRUE(fs::is_directory(job.destination));
}

TEST_F(AllVideosWorkerTest, CancelledBeforeTheFirstItem) {
    job.clips = {clip(0, 1, true)};
    std::stop_source stop;
    stop.request_stop();
    // The stop is honoured before any item starts, so no progress is reported.
    EXPECT_THROW(run(stop.get_token()), Cancelled);
    EXPECT_TRUE(steps.empty());
}

} // namespace
} // namespace quillmark
