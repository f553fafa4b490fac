/*
 * Tests the pieces that wrap up a pack export. `StagingFolder` makes a fresh staging folder and
 * removes it when it goes out of scope unless `markCommitted` was called. It refuses a folder that
 * already exists and leaves alone a folder that later replaced its own. `StagedLocations` maps
 * staged paths into the final pack folder. `primaryMP4` picks the main video from a list of
 * deliverables, and `hasReadableSavedStill` asks whether any candidate frame has a still that
 * decodes.
 */
#include "export/pack/PackResult.h"

#include <fstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using MediaExporter::StagingFolder;

TEST(StagingFolder, RemovesWhatTheExportWroteUnlessCommitted) {
    test::TempDir dir;
    const fs::path staging = dir.path() / "Pack (exporting)";
    {
        StagingFolder folder = StagingFolder::create(staging);
        // Nested folders are made below the staging folder, and removal must take them with it.
        test::writeTextFile(staging / "03_Motion/MP4/clip.mp4", "data");
    }
    // Left without `markCommitted`, the folder and everything inside it are gone.
    EXPECT_FALSE(fs::exists(staging));

    {
        StagingFolder folder = StagingFolder::create(staging);
        test::writeTextFile(staging / "a.jpg", "data");
        folder.markCommitted();
    }
    EXPECT_TRUE(fs::exists(staging / "a.jpg"));
}

TEST(StagingFolder, NeverTakesOverOrRemovesAFolderItDidNotMake) {
    test::TempDir dir;
    const fs::path staging = dir.path() / "Pack (exporting)";
    test::writeTextFile(staging / "keep.txt", "someone else's");
    // An existing folder at the staging path is an error, and its contents are kept.
    EXPECT_THROW(StagingFolder::create(staging), FileOperationError);
    EXPECT_TRUE(fs::exists(staging / "keep.txt"));

    const fs::path other = dir.path() / "Other (exporting)";
    {
        StagingFolder folder = StagingFolder::create(other);
        // The export's folder went away and something else now has its name.
        fs::remove(other);
        test::writeTextFile(other / "keep.txt", "new");
    }
    // The folder now at that path was not made by `create`, so leaving scope does not remove it.
    EXPECT_TRUE(fs::exists(other / "keep.txt"));

    // A path running through a regular file cannot be created.
    EXPECT_THROW(StagingFolder::create(dir.path() / "Other (exporting)/keep.txt/inside"), FileOperationError);
}

TEST(StagingFolder, LeavesNoFolderWhenItCannotBeOpened) {
    test::TempDir dir;
    const fs::path staging = dir.path() / "Pack (exporting)";
    // A child with no descriptor left: the folder is made but cannot be opened.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // `dup` returns the lowest free descriptor. With it closed and `RLIMIT_NOFILE` set to that
        // number, no further descriptor can be opened in the child, though a folder can still be
        // made.
        const int lowest = ::dup(0);
        ::close(lowest);
        const rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        // The child exits 0 only when `create` fails with `FileOperationError`.
        try {
            StagingFolder::create(staging);
        } catch (const FileOperationError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The folder made before the failed open was removed again.
    EXPECT_FALSE(fs::exists(staging));
}

TEST(StagedLocations, MapStagedFilesBelowThePackFolder) {
    const MediaExporter::StagedLocations locations{"/out/Pack (exporting)", "/out/Pack"};
    EXPECT_EQ(locations.committedURL("/out/Pack (exporting)/03_Motion/MP4/clip.mp4"),
              fs::path("/out/Pack/03_Motion/MP4/clip.mp4"));
    // A path outside the staging folder keeps only its file name below the pack.
    EXPECT_EQ(locations.committedURL("/elsewhere/notes.txt"), fs::path("/out/Pack/notes.txt"));
}

// A minimal item with a `url` and a `kind`, enough for `primaryMP4`.
struct Deliverable {
    std::filesystem::path url;
    std::string kind;
};

TEST(PrimaryMP4, IsTheFirstMP4ThatIsNotALyricVersion) {
    const std::vector<Deliverable> list{{"/p/a.gif", "motion_gif"},
                                        {"/p/a-lyrics.mp4", "motion_mp4_lyrics"},
                                        {"/p/a.MP4", "motion_mp4"},
                                        {"/p/b.mp4", "motion_mp4"}};
    // The lyric MP4 comes first but is passed over; the first `motion_mp4`, here with an
    // upper-case extension, is chosen.
    const auto primary = MediaExporter::primaryMP4(list);
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->url, "/p/a.MP4");
    EXPECT_FALSE(MediaExporter::primaryMP4(std::vector<Deliverable>{{"/p/a.gif", "motion_gif"}}));
    EXPECT_FALSE(MediaExporter::primaryMP4(std::vector<Deliverable>{}));
}

TEST(HasReadableSavedStill, NeedsAFileThatDecodes) {
    test::TempDir dir;
    const fs::path good = dir.path() / "thumb.jpg";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(good.string()), "JPEG"));
    const fs::path broken = test::writeTextFile(dir.path() / "broken.jpg", "not a picture");

    // Builds a candidate frame from its creative-upscale path and its thumbnail path.
    const auto frame = [](std::string rescued, std::string thumbnail) {
        CandidateFrame f;
        f.rescuedPath = std::move(rescued);
        f.thumbnailPath = std::move(thumbnail);
        return f;
    };
    // A missing rescued file falls back to a thumbnail that decodes.
    EXPECT_TRUE(
        MediaExporter::hasReadableSavedStill({frame((dir.path() / "gone.png").string(), good.string())}));
    EXPECT_TRUE(MediaExporter::hasReadableSavedStill({frame(good.string(), "")}));
    // A thumbnail that exists but does not decode does not count.
    EXPECT_FALSE(MediaExporter::hasReadableSavedStill({frame("", broken.string())}));
    // One readable frame among several is enough.
    EXPECT_TRUE(MediaExporter::hasReadableSavedStill({frame("", broken.string()), frame("", good.string())}));
    // An empty list has no still.
    EXPECT_FALSE(MediaExporter::hasReadableSavedStill({}));
}

} // namespace
} // namespace quillmark
