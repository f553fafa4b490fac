/*
 * Exercises the model's reveal actions by injecting a RecordingRevealer through the AppServices
 * seams, so each test can read back from revealer.windows the path list the model asked to show,
 * one entry per window. Every test first calls start(). It then creates real files and folders
 * under the temporary home with file() and folder(), points the selected project or library at
 * them through plain paths or bookmarks, and checks either the last window or the status line. A
 * target that is missing opens no window and leaves a sentence on the status line instead. A later
 * successful reveal clears only sentences tagged as reveal notices.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppState.h"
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

class AppStateRevealTest : public test::TempHomeTest {
  protected:
    // The revealer has to be in the services before startLoaded, the only point where this fixture
    // hands services to the model; addEmptyProject then gives the tests a selected project for
    // updateSelectedProject to edit.
    AppState& start() {
        AppServices services;
        services.seams.revealer = &revealer;
        AppState& model = harness.startLoaded(services);
        model.addEmptyProject();
        return model;
    }

    // Creates missing parent folders first so nested names such as "Stills/Full/frame-1.jpg" work,
    // then writes one character so the path exists as a regular file.
    fs::path file(const std::string& name) {
        const fs::path path = temp.home() / name;
        fs::create_directories(path.parent_path());
        test::writeTextFile(path, "x");
        return path;
    }

    // Gives a directory, which the reveal checks treat differently from a regular file, for
    // example when revealBookmarkedFile refuses a folder grant.
    fs::path folder(const std::string& name) {
        const fs::path path = temp.home() / name;
        fs::create_directories(path);
        return path;
    }

    // Declared before harness, so by reverse destruction order the model held by the harness goes
    // away before the revealer it points at.
    RecordingRevealer revealer;
    test::AppStateHarness harness;
};

TEST_F(AppStateRevealTest, ShowsOnlyExistingFilesInOneWindowAndClearsOnlyRevealSentences) {
    AppState& model = start();
    // Only b.mp4 is created; a.mp4 and c.mp4 are absent, so the single window must hold just the
    // kept path.
    const fs::path kept = file("b.mp4");
    // The revealNotFound tag is what lets the successful reveal below clear this sentence.
    model.setStatusMessage("That file is no longer on disk.", StatusNotice::revealNotFound);
    model.reveal(std::vector<fs::path>{temp.home() / "a.mp4", kept, temp.home() / "c.mp4"});
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{kept});
    EXPECT_EQ(model.statusMessage(), "");

    // An untagged sentence has to survive the successful reveal that follows.
    model.setStatusMessage("Exported 3 clips.");
    model.reveal(std::vector<fs::path>{kept});
    EXPECT_EQ(model.statusMessage(), "Exported 3 clips.");

    // An empty list opens no window, so the count stays at 2 (the two reveals of the kept file),
    // and it brings back the not-on-disk sentence.
    model.reveal(std::vector<fs::path>{});
    EXPECT_EQ(model.statusMessage(), "That file is no longer on disk.");
    EXPECT_EQ(revealer.windows.size(), 2u);

    // The string overload treats an empty path as nothing to reveal, a different sentence from a
    // missing file; an existing folder path is shown as given.
    model.reveal(std::string());
    EXPECT_EQ(model.statusMessage(), "Nothing to reveal yet.");
    const fs::path exports = folder("Exports");
    model.reveal(exports.string());
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{exports});
    EXPECT_EQ(model.statusMessage(), "");
}

// revealBookmark accepts any existing target behind a grant, while revealBookmarkedFile also
// requires a regular file and reports failures with the sentence its caller passes.
TEST_F(AppStateRevealTest, GrantsRevealWhatIsBehindThemOrSayWhyNot) {
    AppState& model = start();
    model.revealBookmark(std::nullopt);
    EXPECT_EQ(model.statusMessage(), "Nothing to reveal yet.");

    const fs::path pack = folder("Pack");
    model.revealBookmark(makeBookmark(pack));
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{pack});
    EXPECT_EQ(model.statusMessage(), "");

    // A folder is not the regular file the caller asked for.
    model.revealBookmarkedFile(makeBookmark(pack), "That song file is no longer on disk.");
    EXPECT_EQ(model.statusMessage(), "That song file is no longer on disk.");

    const fs::path song = file("song.wav");
    const auto songGrant = makeBookmark(song);
    model.revealBookmarkedFile(songGrant, "That song file is no longer on disk.");
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{song});
    EXPECT_EQ(model.statusMessage(), "");

    // After the file is deleted, revealBookmark reports its own generic sentence, while
    // revealBookmarkedFile reports the caller's.
    fs::remove(song);
    model.revealBookmark(songGrant);
    EXPECT_EQ(model.statusMessage(), "That file is no longer on disk.");
    model.revealBookmarkedFile(songGrant, "That song file is no longer on disk.");
    EXPECT_EQ(model.statusMessage(), "That song file is no longer on disk.");

    // An unreadable grant shows the platform's own sentence, which a later
    // reveal leaves alone.
    model.revealBookmark(std::vector<std::uint8_t>{0x01, 0x02, 0x03});
    // The platform's wording is not pinned; the test only requires it to be non-empty and
    // different from the not-on-disk sentence.
    const std::string failure = model.statusMessage();
    EXPECT_FALSE(failure.empty());
    EXPECT_NE(failure, "That file is no longer on disk.");
    model.reveal(std::vector<fs::path>{pack});
    EXPECT_EQ(model.statusMessage(), failure);
    // Three windows: the folder grant, the song file and the pack list just revealed; none of the
    // failing calls added one.
    EXPECT_EQ(revealer.windows.size(), 3u);
}

// With one clip in the list, index 1 is one past the end and -1 lies before the start; both must
// give the nothing-to-reveal sentence without opening a window.
TEST_F(AppStateRevealTest, ExtraClipsAreFoundByIndexInsideTheList) {
    AppState& model = start();
    const fs::path clip = file("extra.mov");
    model.updateSelectedProject([&](QuillmarkProject& p) { p.extraClipBookmarks = {makeBookmark(clip)}; });
    // The status is cleared on each pass, so each check sees only what that call wrote.
    for (const std::ptrdiff_t outside : {std::ptrdiff_t{1}, std::ptrdiff_t{-1}}) {
        model.setStatusMessage("");
        model.revealExtraClip(outside);
        EXPECT_EQ(model.statusMessage(), "Nothing to reveal yet.") << outside;
    }
    EXPECT_TRUE(revealer.windows.empty());
    model.revealExtraClip(0);
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{clip});
    EXPECT_EQ(model.statusMessage(), "");
}

TEST_F(AppStateRevealTest, StillsRevealTheirFilesAndFullCopiesOrSayWhyNot) {
    AppState& model = start();
    // A frame with no thumbnail path counts as no still at all, so the first reveal reports
    // nothing on disk.
    CandidateFrame unnamed;
    model.updateSelectedProject([&](QuillmarkProject& p) { p.frames = {unnamed}; });
    model.revealStills();
    EXPECT_EQ(model.statusMessage(), "No stills on disk yet. Generate stills or Run pack first.");

    const fs::path thumbnail = file("Stills/frame-1.jpg");
    const fs::path full = file("Stills/Full/frame-1.jpg");
    CandidateFrame still;
    still.thumbnailPath = thumbnail.string();
    model.updateSelectedProject([&](QuillmarkProject& p) { p.frames = {unnamed, still}; });
    model.revealStills();
    // The window holds the thumbnail followed by its copy of the same name in the Full subfolder;
    // the unnamed frame adds nothing.
    EXPECT_EQ(revealer.windows.back(), (std::vector<fs::path>{thumbnail, full}));
    EXPECT_EQ(model.statusMessage(), "");

    fs::remove_all(temp.home() / "Stills");
    // Passing the project pointer explicitly reaches the same check; with the Stills folder gone,
    // it reports those stills as missing.
    model.revealStills(&model.projects().front());
    EXPECT_EQ(model.statusMessage(), "Those stills are no longer on disk.");
}

TEST_F(AppStateRevealTest, TheCacheFolderRevealCountsTheProjectsCacheOnlyWhenAsked) {
    AppState& model = start();
    // Nothing exists yet: cacheRoot still names temp.cacheHome()/"Quillmark", but the reveal
    // reports no cache folder and must not create one.
    model.revealCacheFolder();
    EXPECT_EQ(model.statusMessage(), "No cache folder on disk yet.");
    EXPECT_EQ(model.cacheRoot(model.projects().front()), temp.cacheHome() / "Quillmark");
    EXPECT_FALSE(fs::exists(temp.cacheHome() / "Quillmark")) << "a reveal creates nothing";

    const fs::path projectCache = folder("project-cache");
    model.updateSelectedProject([&](QuillmarkProject& p) { p.cacheBookmark = makeBookmark(projectCache); });
    const fs::path libraryCache = folder("library-cache");
    LibraryLocations library = model.library();
    library.cacheBookmark = makeBookmark(libraryCache);
    model.setLibrary(library);
    // With both grants set, cacheRoot prefers the project's own cache over the library's.
    EXPECT_EQ(model.cacheRoot(model.projects().front()), projectCache);

    // The boolean chooses between the library cache and the selected project's cache.
    model.revealCacheFolder(nullptr, false); // the settings window
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{libraryCache});
    model.revealCacheFolder(nullptr, true); // the studio, selected project
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{projectCache});

    // Once the project cache is deleted, the reveal reports it missing rather than showing the
    // library cache, although cacheRoot itself now falls back to the library cache.
    fs::remove_all(projectCache);
    model.revealCacheFolder(&model.projects().front(), true);
    EXPECT_EQ(model.statusMessage(), "That cache folder is no longer on disk.");
    EXPECT_EQ(model.cacheRoot(model.projects().front()), libraryCache);
}

TEST_F(AppStateRevealTest, TheSongIsTheProjectsOwnOrTheMastersSound) {
    AppState& model = start();
    model.revealSong();
    EXPECT_EQ(model.statusMessage(), "No song file on disk yet.");

    const fs::path song = file("Songs/song.m4a");
    model.updateSelectedProject([&](QuillmarkProject& p) { p.audioBookmark = makeBookmark(song); });
    model.revealSong();
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{song});
    // While the project still has its own audio grant, a missing song file is reported as such and
    // the master is never consulted.
    fs::remove(song);
    model.revealSong();
    EXPECT_EQ(model.statusMessage(), "That song file is no longer on disk.");

    // Without a song of its own: the master's audio proxy comes before the master.
    const fs::path master = file("Masters/master.mp4");
    model.updateSelectedProject([&](QuillmarkProject& p) {
        p.audioBookmark.reset();
        p.sourceBookmark = makeBookmark(master);
    });
    // The proxy path is derived from the master path and the project's cache root, so the file is
    // written exactly where the model will look.
    const auto proxy = MasterOpen::audioProxyURL(master.string(), model.cacheRoot(*model.selectedProject()));
    ASSERT_TRUE(proxy);
    test::writeTextFile(*proxy, "sound");
    model.revealSong();
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{*proxy});
    // With the proxy gone, the master itself is shown.
    fs::remove(*proxy);
    model.revealSong();
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{master});

    fs::remove(master);
    // Clearing the status first proves that the sentence checked below comes from this reveal,
    // with neither proxy nor master left.
    model.setStatusMessage("");
    model.revealSong();
    EXPECT_EQ(model.statusMessage(), "That song file is no longer on disk.");
}

TEST_F(AppStateRevealTest, StemsAreFoundWhereverTheyAreLeft) {
    AppState& model = start();
    const QuillmarkProject* project = model.selectedProject();
    // No stem path and no copies anywhere give the "yet" sentence; an instrumental path that is
    // recorded but missing gives the "no longer" one.
    model.revealStem(false);
    EXPECT_EQ(model.statusMessage(), "No vocals file on disk yet.");
    model.updateSelectedProject(
        [](QuillmarkProject& p) { p.instrumentalStemPath = "/gone/instrumental.wav"; });
    model.revealStem(true);
    EXPECT_EQ(model.statusMessage(), "That instrumental file is no longer on disk.");

    // Only the exported pack still holds the vocal stem.
    const fs::path exported = file("Pack/06_Stems/Song vocals.wav");
    model.updateSelectedProject(
        [&](QuillmarkProject& p) { p.lastExportFolderPath = (temp.home() / "Pack").string(); });
    // Once lastExportFolderPath is set, stemURL finds the vocal stem in that folder's 06_Stems
    // subfolder.
    EXPECT_EQ(model.stemURL(*project, false), exported);
    model.revealStem(false);
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{exported});

    // The stem cache comes before the export folder.
    const fs::path cached = temp.cacheHome() / "Quillmark" / "Stems" / project->id.toString() / "vocals.wav";
    // A copy in the stem cache, under Stems and the project id, takes precedence over the export
    // folder.
    test::writeTextFile(cached, "vocals");
    EXPECT_EQ(model.stemURL(*project, false), cached);
}

TEST_F(AppStateRevealTest, FullResolutionStillsAreTheFullCopies) {
    AppState& model = start();
    model.revealFullResolutionStills();
    EXPECT_EQ(model.statusMessage(), "No full-resolution stills on disk yet.");
    const fs::path full = file("Stills/Full/frame-1.jpg");
    CandidateFrame still;
    // The thumbnail itself is never written; only the Full copy beside where it would be has to
    // exist.
    still.thumbnailPath = (temp.home() / "Stills" / "frame-1.jpg").string();
    model.updateSelectedProject([&](QuillmarkProject& p) { p.frames = {still}; });
    model.revealFullResolutionStills();
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{full});
}

TEST_F(AppStateRevealTest, FullResolutionVideosAreMasterSizedClipsElseTheMaster) {
    QM_REQUIRE_FFMPEG();
    AppState& model = start();
    // Full-resolution video reveals finish asynchronously. The helper sets the status to "Working"
    // and pumps events until a window beyond the given count appears or the status changes, so
    // pass the window count from before the call.
    const auto waitForAnswer = [&](std::size_t windows) {
        model.setStatusMessage("Working");
        EXPECT_TRUE(test::runEventsUntil(
            [&] { return revealer.windows.size() > windows || model.statusMessage() != "Working"; }));
    };
    // One motion with no file path gives nothing to show.
    model.updateSelectedProject([](QuillmarkProject& p) { p.motions.resize(1); });
    model.revealFullResolutionVideos();
    waitForAnswer(0);
    EXPECT_EQ(model.statusMessage(), "No full-resolution video on disk yet.");

    const fs::path media = folder("Media");
    const fs::path small = test::makeMedia(media, "small.mp4", test::testPicture(0.4, 160, 120));
    const fs::path large = test::makeMedia(media, "large.mp4", test::testPicture(0.4, 320, 240));
    const fs::path master = test::makeMedia(media, "master.mp4", test::testPicture(0.4, 320, 240));
    model.updateSelectedProject([&](QuillmarkProject& p) {
        p.sourceWidth = 320;
        p.sourceHeight = 240;
        p.sourceBookmark = makeBookmark(master);
        // The clip is 160x120 against a 320x240 source, smaller than master size, so the master is
        // shown instead.
        p.motions[0].filePath = small.string();
    });
    model.revealFullResolutionVideos();
    waitForAnswer(0);
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{master});

    // A 320x240 clip matches the source size, so the clip itself is shown.
    model.updateSelectedProject([&](QuillmarkProject& p) { p.motions[0].filePath = large.string(); });
    model.revealFullResolutionVideos();
    waitForAnswer(1);
    EXPECT_EQ(revealer.windows.back(), std::vector<fs::path>{large});
}

} // namespace
} // namespace quillmark
