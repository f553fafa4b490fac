/*
 * Tests how AppState::handleDrop sorts dropped paths into projects. The first video becomes a
 * project's master and later videos become extra clips. A song becomes the project's audio, a lone
 * folder becomes the export folder, and anything else is named in the status. SetUp makes the
 * media fixtures with ffmpeg, so every test skips when the tools are missing. Results are checked
 * by resolving each stored bookmark back to a path.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class AppStateDropTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body as well.
        if (!test::mediaToolsAvailable())
            GTEST_SKIP() << "ffmpeg and ffprobe are needed to make media fixtures";
        const fs::path media = temp.home() / "Media";
        fs::create_directories(media);
        firstVideo =
            test::makeMedia(media, "first.mp4", test::args({test::testPicture(1), test::testTone(1)}));
        secondVideo = test::makeMedia(media, "second.mov", test::testPicture(1));
        song = test::makeMedia(media, "Artist - Song.m4a", test::testTone(1));
    }

    // An absent grant gives an empty path, so comparing it with a real file fails cleanly instead
    // of dereferencing nothing.
    static fs::path granted(const std::optional<std::vector<std::uint8_t>>& grant) {
        return grant ? resolveBookmark(*grant, true) : fs::path();
    }

    test::AppStateHarness harness;
    fs::path firstVideo;
    fs::path secondVideo;
    fs::path song;
};

TEST_F(AppStateDropTest, OneVideoBecomesTheMasterThenAnExtraClip) {
    AppState& model = harness.startLoaded();
    ASSERT_TRUE(model.projects().empty());

    // Dropped while no project exists: an empty project is made for it.
    model.handleDrop({firstVideo});
    ASSERT_EQ(model.projects().size(), 1u);
    ASSERT_TRUE(model.selectedProject());
    EXPECT_EQ(granted(model.selectedProject()->sourceBookmark), firstVideo);

    // A video dropped on a project that already has a master is added to extraClipBookmarks, and
    // the master stays.
    model.handleDrop({secondVideo});
    ASSERT_EQ(model.projects().size(), 1u);
    EXPECT_EQ(granted(model.selectedProject()->sourceBookmark), firstVideo);
    ASSERT_EQ(model.selectedProject()->extraClipBookmarks.size(), 1u);
    EXPECT_EQ(granted(model.selectedProject()->extraClipBookmarks[0]), secondVideo);
    EXPECT_EQ(model.statusMessage(), "Added 1 clip to this project. It stays with this master.");
}

TEST_F(AppStateDropTest, ASongAndAVideoTogetherGiveOneProjectWithBoth) {
    AppState& model = harness.startLoaded();
    // A song and a video in one drop land in a single project.
    model.handleDrop({firstVideo, song});
    ASSERT_EQ(model.projects().size(), 1u);
    const auto& project = *model.selectedProject();
    EXPECT_EQ(granted(project.audioBookmark), song);
    EXPECT_EQ(granted(project.sourceBookmark), firstVideo);
}

TEST_F(AppStateDropTest, TwoVideosBecomeProjectsAndTheSongJoinsTheFirst) {
    AppState& model = harness.startLoaded();
    // Two videos make two projects. The song goes to the selected one for the first video, even
    // though the song comes first in the drop.
    model.handleDrop({song, firstVideo, secondVideo});
    ASSERT_EQ(model.projects().size(), 2u);
    const auto* selected = model.selectedProject();
    ASSERT_TRUE(selected);
    EXPECT_EQ(granted(selected->sourceBookmark), firstVideo);
    EXPECT_EQ(granted(selected->audioBookmark), song);
    // No other project receives the song.
    for (const auto& project : model.projects()) {
        if (project.id != selected->id) {
            EXPECT_FALSE(project.audioBookmark);
        }
    }
}

TEST_F(AppStateDropTest, AVideoThatCannotBeGrantedIsSkippedAmongSeveral) {
    AppState& model = harness.startLoaded();
    // The path that cannot be granted comes first, yet the drop is not reported as a failure as a
    // whole.
    model.handleDrop({temp.home() / "gone.mp4", firstVideo});
    // The missing one still counted as a video, so the import ran for the rest.
    ASSERT_EQ(model.projects().size(), 1u);
    EXPECT_EQ(granted(model.selectedProject()->sourceBookmark), firstVideo);
}

TEST_F(AppStateDropTest, ASingleVideoThatCannotBeGrantedIsReported) {
    AppState& model = harness.startLoaded();
    // A lone video that cannot be granted still makes a project, but that project has no master
    // and the status is not empty.
    model.handleDrop({temp.home() / "gone.mp4"});
    ASSERT_EQ(model.projects().size(), 1u);
    EXPECT_FALSE(model.selectedProject()->sourceBookmark);
    EXPECT_FALSE(model.statusMessage().empty());
}

TEST_F(AppStateDropTest, AFolderAloneBecomesTheExportFolderAndIsIgnoredBesideASong) {
    AppState& model = harness.startLoaded();
    // The folder drops are checked against a project made beforehand.
    model.addEmptyProject();
    const fs::path exports = temp.home() / "Exports";
    fs::create_directories(exports);

    model.handleDrop({exports});
    EXPECT_EQ(granted(model.selectedProject()->outputBookmark), exports);
    EXPECT_EQ(model.statusMessage(), "Export folder set to Exports.");

    const fs::path other = temp.home() / "Other";
    fs::create_directories(other);
    // Beside a song the folder is ignored: the export folder keeps its earlier value while the
    // song becomes the audio.
    model.handleDrop({other, song});
    EXPECT_EQ(granted(model.selectedProject()->outputBookmark), exports);
    EXPECT_EQ(granted(model.selectedProject()->audioBookmark), song);
}

TEST_F(AppStateDropTest, NothingUsableIsNamedAndAnEmptyDropIsUnreadable) {
    AppState& model = harness.startLoaded();
    // The drop holds a PDF-signed .pdf file and an extensionless path that doesn't exist; the
    // message names only the first.
    const fs::path notes = test::writeTextFile(temp.home() / "notes.pdf", "%PDF-1.4\n");
    model.handleDrop({notes, temp.home() / "readme"});
    EXPECT_EQ(model.statusMessage(), "notes.pdf isn\u2019t a song or video Quillmark can open.");
    EXPECT_TRUE(model.projects().empty());

    // An empty drop gets a different message from a drop of unusable files.
    model.handleDrop({});
    EXPECT_EQ(model.statusMessage(),
              "Could not read that drop. Use Choose Song\u2026 or drop an M4A, MP3, WAV, or MP4.");
}

} // namespace
} // namespace quillmark
