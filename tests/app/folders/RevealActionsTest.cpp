/*
 * Covers the reveal actions of the folder actions through a loaded AppState whose revealer seam is
 * a RecordingRevealer. The recorder keeps the list of paths that each opened window showed. Each
 * test creates files and folders under the temporary home, calls a reveal, and then checks either
 * the last recorded window or the status sentence that explains why nothing was shown. The cases
 * cover plain paths, grants, extra clips, stills, cache folders, the song, stems and
 * full-resolution media. The cases with real media, and the video one with its event loop, need
 * ffmpeg.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "ingest/CacheKey.h"
#include "platform/system/FileRevealer.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class RevealActionsTest : public test::TempHomeTest {
  protected:
    // The revealer has to be in the services before the model loads. Adding an empty project gives
    // the reveals below a selected project.
    AppState& start() {
        AppServices services;
        services.seams.revealer = &revealer;
        AppState& model = harness.startLoaded(services);
        model.addEmptyProject();
        return model;
    }

    // Creates missing parent folders first, so nested names such as "Stills/Full/frame-1.jpg"
    // work.
    fs::path file(const std::string& name) {
        const fs::path path = temp.home() / name;
        fs::create_directories(path.parent_path());
        test::writeTextFile(path, "x");
        return path;
    }

    fs::path folder(const std::string& name) {
        const fs::path path = temp.home() / name;
        fs::create_directories(path);
        return path;
    }

    // The revealer is declared before the harness, so it is destroyed after the harness. The model
    // that holds its address therefore never outlives it.
    RecordingRevealer revealer;
    test::AppStateHarness harness;
};

TEST_F(RevealActionsTest, ShowsOnlyExistingFilesInOneWindowAndClearsOnlyRevealSentences) {
    AppState& model = start();
    const fs::path kept = file("b.mp4");
    // Marking the status as a reveal notice is what allows a later successful reveal to clear it.
    model.setStatus("That file is no longer on disk.", StatusNotice::revealNotFound);
    // Missing paths are dropped, and the one remaining file is shown alone in a single window.
    model.folders().reveal(std::vector<fs::path>{temp.home() / "a.mp4", kept, temp.home() / "c.mp4"});
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{kept});
    EXPECT_EQ(model.statusMessage(), "");

    // An ordinary status sentence survives a successful reveal.
    model.setStatus("Exported 3 clips.");
    model.folders().reveal(std::vector<fs::path>{kept});
    EXPECT_EQ(model.statusMessage(), "Exported 3 clips.");

    // An empty list opens no window, so the count stays at 2, and the status says the file is
    // gone.
    model.folders().reveal(std::vector<fs::path>{});
    EXPECT_EQ(model.statusMessage(), "That file is no longer on disk.");
    EXPECT_EQ(revealer.windows.size(), 2u);

    // An empty string means there is nothing to reveal. An existing folder path is shown and
    // clears the status.
    model.folders().reveal(std::string());
    EXPECT_EQ(model.statusMessage(), "Nothing to reveal yet.");
    const fs::path exports = folder("Exports");
    model.folders().reveal(exports.string());
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{exports});
    EXPECT_EQ(model.statusMessage(), "");
}

TEST_F(RevealActionsTest, GrantsRevealWhatIsBehindThemOrSayWhyNot) {
    AppState& model = start();
    model.folders().revealBookmark(std::nullopt);
    EXPECT_EQ(model.statusMessage(), "Nothing to reveal yet.");

    const fs::path pack = folder("Pack");
    model.folders().revealBookmark(makeBookmark(pack));
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{pack});
    EXPECT_EQ(model.statusMessage(), "");

    // A folder is not the regular file the caller asked for.
    model.folders().revealBookmarkedFile(makeBookmark(pack), "That song file is no longer on disk.");
    EXPECT_EQ(model.statusMessage(), "That song file is no longer on disk.");

    const fs::path song = file("song.wav");
    const auto songGrant = makeBookmark(song);
    model.folders().revealBookmarkedFile(songGrant, "That song file is no longer on disk.");
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{song});
    EXPECT_EQ(model.statusMessage(), "");

    fs::remove(song);
    // Once the file is deleted, a plain grant reveal gives the general sentence and the file
    // reveal gives the caller's own sentence.
    model.folders().revealBookmark(songGrant);
    EXPECT_EQ(model.statusMessage(), "That file is no longer on disk.");
    model.folders().revealBookmarkedFile(songGrant, "That song file is no longer on disk.");
    EXPECT_EQ(model.statusMessage(), "That song file is no longer on disk.");

    // An unreadable grant shows the platform's own sentence, which a later
    // reveal leaves alone.
    model.folders().revealBookmark(std::vector<std::uint8_t>{0x01, 0x02, 0x03});
    const std::string failure = model.statusMessage();
    EXPECT_FALSE(failure.empty());
    EXPECT_NE(failure, "That file is no longer on disk.");
    model.folders().reveal(std::vector<fs::path>{pack});
    EXPECT_EQ(model.statusMessage(), failure);
    // The three windows are the pack, the song and the last pack reveal. The grant that failed
    // added none.
    EXPECT_EQ(revealer.windows.size(), 3u);
}

TEST_F(RevealActionsTest, ExtraClipsAreFoundByIndexInsideTheList) {
    AppState& model = start();
    const fs::path clip = file("extra.mov");
    model.updateSelectedProject([&](QuillmarkProject& p) { p.extraClipBookmarks = {makeBookmark(clip)}; });
    // With one clip, index 1 and index -1 both fall outside the list. Neither opens a window.
    for (const std::ptrdiff_t outside : {std::ptrdiff_t{1}, std::ptrdiff_t{-1}}) {
        model.setStatus("");
        model.folders().revealExtraClip(outside);
        EXPECT_EQ(model.statusMessage(), "Nothing to reveal yet.") << outside;
    }
    EXPECT_TRUE(revealer.windows.empty());
    model.folders().revealExtraClip(0);
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{clip});
    EXPECT_EQ(model.statusMessage(), "");
}

TEST_F(RevealActionsTest, StillsRevealTheirFilesAndFullCopiesOrSayWhyNot) {
    AppState& model = start();
    CandidateFrame unnamed;
    model.updateSelectedProject([&](QuillmarkProject& p) { p.frames = {unnamed}; });
    // A frame without a thumbnail path counts as no stills on disk.
    model.folders().revealStills();
    EXPECT_EQ(model.statusMessage(), "No stills on disk yet. Generate stills or Run pack first.");

    const fs::path thumbnail = file("Stills/frame-1.jpg");
    const fs::path full = file("Stills/Full/frame-1.jpg");
    CandidateFrame still;
    still.thumbnailPath = thumbnail.string();
    model.updateSelectedProject([&](QuillmarkProject& p) { p.frames = {unnamed, still}; });
    model.folders().revealStills();
    // The thumbnail and its copy under Full/ with the same name open in one window. The unnamed
    // frame is skipped.
    EXPECT_EQ(revealer.windows.back(), (std::vector<fs::path>{thumbnail, full}));
    EXPECT_EQ(model.statusMessage(), "");

    fs::remove_all(temp.home() / "Stills");
    // Passing a project explicitly checks that project's stills. Once the folder is gone, the
    // status says so.
    model.folders().revealStills(&model.projects().front());
    EXPECT_EQ(model.statusMessage(), "Those stills are no longer on disk.");
}

TEST_F(RevealActionsTest, TheCacheFolderRevealCountsTheProjectsCacheOnlyWhenAsked) {
    AppState& model = start();
    // cacheRoot still reports the default folder, but the reveal finds it missing and creates
    // nothing.
    model.folders().revealCacheFolder();
    EXPECT_EQ(model.statusMessage(), "No cache folder on disk yet.");
    EXPECT_EQ(model.folders().cacheRoot(model.projects().front()), temp.cacheHome() / "Quillmark");
    EXPECT_FALSE(fs::exists(temp.cacheHome() / "Quillmark")) << "a reveal creates nothing";

    const fs::path projectCache = folder("project-cache");
    model.updateSelectedProject([&](QuillmarkProject& p) { p.cacheBookmark = makeBookmark(projectCache); });
    const fs::path libraryCache = folder("library-cache");
    LibraryLocations library = model.library();
    library.cacheBookmark = makeBookmark(libraryCache);
    model.setLibrary(library);
    EXPECT_EQ(model.folders().cacheRoot(model.projects().front()), projectCache);

    // With the flag off, the project's grant is ignored and the library's cache is shown. With it
    // on, the selected project's cache wins.
    model.folders().revealCacheFolder(nullptr, false); // the settings window
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{libraryCache});
    model.folders().revealCacheFolder(nullptr, true); // the studio, selected project
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{projectCache});

    fs::remove_all(projectCache);
    // A deleted project cache gives a message instead of falling back, while cacheRoot then
    // resolves to the library's cache.
    model.folders().revealCacheFolder(&model.projects().front(), true);
    EXPECT_EQ(model.statusMessage(), "That cache folder is no longer on disk.");
    EXPECT_EQ(model.folders().cacheRoot(model.projects().front()), libraryCache);
}

TEST_F(RevealActionsTest, TheSongIsTheProjectsOwnOrTheMastersSound) {
    AppState& model = start();
    model.folders().revealSong();
    EXPECT_EQ(model.statusMessage(), "No song file on disk yet.");

    const fs::path song = file("Songs/song.m4a");
    model.updateSelectedProject([&](QuillmarkProject& p) { p.audioBookmark = makeBookmark(song); });
    model.folders().revealSong();
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{song});
    fs::remove(song);
    model.folders().revealSong();
    EXPECT_EQ(model.statusMessage(), "That song file is no longer on disk.");

    // Without a song of its own: the master's audio proxy comes before the master.
    const fs::path master = file("Masters/master.mp4");
    model.updateSelectedProject([&](QuillmarkProject& p) {
        p.audioBookmark.reset();
        p.sourceBookmark = makeBookmark(master);
    });
    // The proxy path is derived from the master's path and the project's cache root. The proxy is
    // shown first, the master once the proxy is gone, and the song sentence once both are gone.
    const auto proxy =
        MasterOpen::audioProxyURL(master.string(), model.folders().cacheRoot(*model.selectedProject()));
    ASSERT_TRUE(proxy);
    test::writeTextFile(*proxy, "sound");
    model.folders().revealSong();
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{*proxy});
    fs::remove(*proxy);
    model.folders().revealSong();
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{master});

    fs::remove(master);
    model.setStatus("");
    model.folders().revealSong();
    EXPECT_EQ(model.statusMessage(), "That song file is no longer on disk.");
}

TEST_F(RevealActionsTest, StemsAreFoundWhereverTheyAreLeft) {
    AppState& model = start();
    const QuillmarkProject* project = model.selectedProject();
    // False asks for the vocals and true for the instrumental, as the two sentences show.
    model.folders().revealStem(false);
    EXPECT_EQ(model.statusMessage(), "No vocals file on disk yet.");
    model.updateSelectedProject(
        [](QuillmarkProject& p) { p.instrumentalStemPath = "/gone/instrumental.wav"; });
    model.folders().revealStem(true);
    EXPECT_EQ(model.statusMessage(), "That instrumental file is no longer on disk.");

    // Only the exported pack still holds the vocal stem.
    const fs::path exported = file("Pack/06_Stems/Song vocals.wav");
    model.updateSelectedProject(
        [&](QuillmarkProject& p) { p.lastExportFolderPath = (temp.home() / "Pack").string(); });
    EXPECT_EQ(model.folders().stemURL(*project, false), exported);
    model.folders().revealStem(false);
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{exported});

    // The stem cache comes before the export folder.
    const fs::path cached = temp.cacheHome() / "Quillmark" / "Stems" / project->id.toString() / "vocals.wav";
    test::writeTextFile(cached, "vocals");
    EXPECT_EQ(model.folders().stemURL(*project, false), cached);
}

TEST_F(RevealActionsTest, FullResolutionStillsAreTheFullCopies) {
    AppState& model = start();
    model.folders().revealFullResolutionStills();
    EXPECT_EQ(model.statusMessage(), "No full-resolution stills on disk yet.");
    const fs::path full = file("Stills/Full/frame-1.jpg");
    CandidateFrame still;
    // The thumbnail itself need not exist. The full copy is looked up under Full/ with the same
    // file name.
    still.thumbnailPath = (temp.home() / "Stills" / "frame-1.jpg").string();
    model.updateSelectedProject([&](QuillmarkProject& p) { p.frames = {still}; });
    model.folders().revealFullResolutionStills();
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{full});
}

TEST_F(RevealActionsTest, FullResolutionVideosAreMasterSizedClipsElseTheMaster) {
    QM_REQUIRE_FFMPEG();
    AppState& model = start();
    // The answer comes through the event loop. The helper sets a marker status and pumps events
    // until a new window opens or the status changes.
    const auto waitForAnswer = [&](std::size_t windows) {
        model.setStatus("Working");
        EXPECT_TRUE(test::runEventsUntil(
            [&] { return revealer.windows.size() > windows || model.statusMessage() != "Working"; }));
    };
    // A motion with no file gives the message that there is no video on disk yet.
    model.updateSelectedProject([](QuillmarkProject& p) { p.motions.resize(1); });
    model.folders().revealFullResolutionVideos();
    waitForAnswer(0);
    EXPECT_EQ(model.statusMessage(), "No full-resolution video on disk yet.");

    const fs::path media = folder("Media");
    // The clip is 160x120, smaller than the 320x240 source, so the master is shown instead. Once
    // the clip matches the source size, the clip itself is shown.
    const fs::path small = test::makeMedia(media, "small.mp4", test::testPicture(0.4, 160, 120));
    const fs::path large = test::makeMedia(media, "large.mp4", test::testPicture(0.4, 320, 240));
    const fs::path master = test::makeMedia(media, "master.mp4", test::testPicture(0.4, 320, 240));
    model.updateSelectedProject([&](QuillmarkProject& p) {
        p.sourceWidth = 320;
        p.sourceHeight = 240;
        p.sourceBookmark = makeBookmark(master);
        p.motions[0].filePath = small.string();
    });
    model.folders().revealFullResolutionVideos();
    waitForAnswer(0);
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{master});

    model.updateSelectedProject([&](QuillmarkProject& p) { p.motions[0].filePath = large.string(); });
    model.folders().revealFullResolutionVideos();
    waitForAnswer(1);
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{large});
}

} // namespace
} // namespace quillmark
