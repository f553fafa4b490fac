/*
 * Drives the folder actions of AppState through a loaded harness. The cache folder resolves to the
 * project's grant, then the library's, then a default. The export folder resolves to the project's
 * grant, else the default root while a dead project grant remains, else the library's. File panels
 * are answered from harness.dialogs.openAnswers, and an empty queue acts as a dismissed panel.
 * waitForWrites and runDebouncedSave flush the saves, so that readLibrary can check what was
 * persisted.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "model/StillUpscale.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class FolderActionsTest : public test::TempHomeTest {
  protected:
    // Creates the directory under the temporary home before returning it, so that any grant made
    // from the path resolves.
    fs::path folder(const std::string& name) {
        const fs::path path = temp.home() / name;
        fs::create_directories(path);
        return path;
    }

    test::AppStateHarness harness;
};

TEST_F(FolderActionsTest, TheCacheFolderIsTheProjectsThenTheLibrarysThenTheDefaultAndIsMadeOnEveryCall) {
    AppState& model = harness.startLoaded();
    const fs::path fallback = temp.cacheHome() / "Quillmark";
    // With no grants, the cache folder is Quillmark under the cache home, and asking for it
    // creates that folder.
    EXPECT_EQ(model.cacheFolder(), fallback);
    EXPECT_TRUE(fs::is_directory(fallback));

    const fs::path libraryCache = folder("library-cache");
    LibraryLocations library = model.library();
    library.cacheBookmark = makeBookmark(libraryCache);
    model.setLibrary(library);
    // A new project without a cache grant of its own falls through to the library's cache.
    model.addEmptyProject();
    EXPECT_EQ(model.cacheFolder(), libraryCache);

    const fs::path projectCache = folder("project-cache");
    const auto grant = makeBookmark(projectCache);
    model.updateSelectedProject([&](QuillmarkProject& project) { project.cacheBookmark = grant; });
    EXPECT_EQ(model.cacheFolder(), projectCache);

    // A project grant whose folder was deleted is passed over without a word.
    fs::remove_all(projectCache);
    // The status is cleared first, so the empty check proves that skipping the dead grant sets no
    // message.
    model.setStatus("");
    EXPECT_EQ(model.cacheFolder(), libraryCache);
    EXPECT_EQ(model.statusMessage(), "");
}

TEST_F(FolderActionsTest, TheExportFolderIsTheProjectsElseTheLibrarysElseTheDefaultRoot) {
    AppState& model = harness.startLoaded();
    const fs::path defaultRoot = temp.home() / "Videos" / "Quillmark Exports";
    EXPECT_EQ(model.folders().exportFolderURL(), defaultRoot);
    // Loading the model stores the default display name in the library.
    EXPECT_EQ(model.library().exportDisplayName, "Quillmark Exports") << "pinned after the load";

    model.addEmptyProject();
    const fs::path clientFolder = folder("Client Deliveries");
    // Setting the project's export folder stores the grant and the name, and reports the folder by
    // its last path component.
    model.folders().setProjectExportFolder(clientFolder, makeBookmark(clientFolder));
    EXPECT_EQ(model.statusMessage(), "Export folder set to Client Deliveries.");
    EXPECT_EQ(model.folders().exportFolderURL(), clientFolder);
    EXPECT_EQ(model.folders().exportFolderDisplayName(), "Client Deliveries");

    // A project grant that no longer resolves falls to the default root, not the library's grant.
    const fs::path studioFolder = folder("Studio");
    LibraryLocations library = model.library();
    library.exportBookmark = makeBookmark(studioFolder);
    model.setLibrary(library);
    fs::remove_all(clientFolder);
    // A dead project grant still outranks the library's Studio grant, so the result is the default
    // root.
    EXPECT_EQ(model.folders().exportFolderURL(), defaultRoot);

    model.updateSelectedProject([](QuillmarkProject& project) { project.outputBookmark.reset(); });
    // Only after the project's grant is removed does the library's grant take effect.
    EXPECT_EQ(model.folders().exportFolderURL(), studioFolder);

    // The pack folder preview names the project under the export folder.
    model.updateSelectedProject([](QuillmarkProject& project) {
        project.artist = "Ada";
        project.song = "Lights/Out";
    });
    ExportOptions options = model.exportOptions();
    // A hand-typed pack name is shown as it stands, under the export folder, with the home
    // directory written as ~.
    options.packFolderName = "typed by hand";
    model.setExportOptions(options);
    EXPECT_EQ(model.folders().packFolderPreviewPath(), "~/Studio/typed by hand");
    model.folders().fillPackFolderName();
    // Filling the name joins artist and song with an em dash and turns the slash in the song into
    // a hyphen, so "Lights/Out" becomes "Lights-Out".
    EXPECT_EQ(model.exportOptions().packFolderName, "Ada — Lights-Out");
    EXPECT_EQ(model.folders().packFolderPreviewPath(), "~/Studio/Ada — Lights-Out");
}

TEST_F(FolderActionsTest, AFailedPinKeepsTheNameSaysWhyAndStillSaves) {
    AppState& model = harness.startLoaded();
    // Pinning a folder that does not exist stores no bookmark but keeps the typed name, and the
    // status gives the reason after a fixed prefix.
    model.folders().pinExportFolder(temp.home() / "never made");
    EXPECT_FALSE(model.library().exportBookmark);
    EXPECT_EQ(model.library().exportDisplayName, "never made");
    EXPECT_TRUE(model.statusMessage().starts_with("Could not pin the export folder: "))
        << model.statusMessage();
    harness.waitForWrites();
    // The name reaches the saved library even though the pin failed.
    EXPECT_EQ(test::readLibrary().library.exportDisplayName, "never made");

    // Going back to the default restores a bookmark and the default name.
    model.folders().useDefaultExportFolder();
    EXPECT_TRUE(model.library().exportBookmark);
    EXPECT_EQ(model.library().exportDisplayName, "Quillmark Exports");
}

TEST_F(FolderActionsTest, SettingsActionsStoreTheChosenGrantAndSayWhatTheyDid) {
    AppState& model = harness.startLoaded();
    const fs::path chosen = folder("Chosen");
    const fs::path logo = test::writeTextFile(temp.home() / "logo.png", "png");

    struct Case {
        const char* name;
        std::function<void()> action;
        std::optional<fs::path> answer; // none: the panel is dismissed
        std::function<bool()> stored;
        std::string status;
    };
    // In the table, the logo row expects the status to stay "before", so choosing a logo leaves
    // the message alone. The creative model row expects the sentence that creativeUpscaleNote
    // builds.
    const std::vector<Case> cases{
        {"app cache", [&] { model.folders().chooseAppCacheFolder(); }, chosen,
         [&] { return model.library().cacheDisplayName == "Chosen" && model.library().cacheBookmark; },
         "App cache set to Chosen."},
        {"default export", [&] { model.folders().chooseDefaultExportFolder(); }, chosen,
         [&] { return model.library().exportDisplayName == "Chosen"; },
         "Default export folder set to Chosen."},
        {"project cache", [&] { model.folders().chooseProjectCacheFolder(); }, chosen,
         [&] { return model.selectedProject()->cacheDisplayName == "Chosen"; },
         "Project cache set to Chosen."},
        {"project export", [&] { model.folders().chooseProjectExportFolder(); }, chosen,
         [&] { return model.selectedProject()->outputDisplayName == "Chosen"; },
         "Export folder set to Chosen."},
        {"logo", [&] { model.folders().chooseStudioLogo(); }, logo,
         [&] { return model.studio().logoBookmark.has_value(); }, "before"},
        {"creative model", [&] { model.folders().chooseCreativeModel(); }, chosen,
         [&] { return model.library().creativeModelDisplayName == "Chosen"; },
         creativeUpscaleNote("Chosen", "direct")},
        {"clear creative model", [&] { model.folders().clearCreativeModel(); }, std::nullopt,
         [&] { return !model.library().creativeModelBookmark; }, "Creative upscale model cleared."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The status is reset to "before" on every row. This makes the logo row's expectation mean
        // that nothing was written.
        model.setStatus("before");
        // Answers are queued before the action runs. The clear row has no answer because it opens
        // no panel.
        if (c.answer)
            harness.dialogs.openAnswers.push_back(std::vector<fs::path>{*c.answer});
        c.action();
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(model.statusMessage(), c.status);
    }
    // Forces the debounced save instead of waiting for it, then checks that the library, the first
    // project and the studio were persisted.
    harness.runDebouncedSave();
    const auto saved = test::readLibrary();
    EXPECT_EQ(saved.library.cacheDisplayName, "Chosen");
    EXPECT_EQ(saved.projects[0].cacheDisplayName, "Chosen");
    EXPECT_TRUE(saved.studio.logoBookmark);
}

TEST_F(FolderActionsTest, ADismissedPanelChangesNothingButAProjectCacheChoiceKeepsItsNewProject) {
    AppState& model = harness.startLoaded();
    const LibraryLocations before = model.library();
    model.setStatus("");
    // With no queued answer, both panels count as dismissed: the library stays equal to its
    // earlier copy and no status is set.
    model.folders().chooseAppCacheFolder();
    model.folders().chooseDefaultExportFolder();
    EXPECT_EQ(model.library(), before);
    EXPECT_EQ(model.statusMessage(), "");

    // No project was added, yet choosing a project cache leaves one project behind even though the
    // panel was dismissed. That project has no cache grant.
    model.folders().chooseProjectCacheFolder();
    ASSERT_EQ(model.projects().size(), 1u);
    EXPECT_FALSE(model.projects()[0].cacheBookmark);

    // A pick that cannot be granted goes to the failure sink.
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{temp.home() / "vanished"});
    // When the picked folder cannot be granted, the library stays unchanged but the status
    // explains the failure.
    model.folders().chooseAppCacheFolder();
    EXPECT_EQ(model.library(), before);
    EXPECT_FALSE(model.statusMessage().empty());
}

TEST_F(FolderActionsTest, LibraryFolderNamesAreStoredAsTyped) {
    AppState& model = harness.startLoaded();
    // Names with spaces at both ends and a slash are stored exactly as typed for every PackFolder
    // case, and are saved that way.
    for (const PackFolder folder : allCases<PackFolder>())
        model.folders().setLibraryFolderName(fmt::format(" {} /x ", rawValue(folder)), folder);
    for (const PackFolder folder : allCases<PackFolder>())
        EXPECT_EQ(model.library().folderName(folder), fmt::format(" {} /x ", rawValue(folder)));
    harness.waitForWrites();
    EXPECT_EQ(test::readLibrary().library, model.library());
}

TEST_F(FolderActionsTest, ADropOnTheExportCardTakesItsFirstFolderOrAsksForOne) {
    AppState& model = harness.startLoaded();
    model.addEmptyProject();
    const fs::path first = folder("First Client");
    const fs::path second = folder("Second Client");
    const fs::path file = temp.home() / "cover.jpg";
    test::writeTextFile(file, "not a folder");

    // The rows run in order against one project, so the shown name carries over. A dropped file is
    // skipped in favour of the next entry. Empty lists, missing folders and lists with only files
    // are refused and keep First Client.
    const struct {
        std::vector<fs::path> dropped;
        std::string status;
        std::string shownName;
    } cases[] = {
        {{file, second}, "Export folder set to Second Client.", "Second Client"},
        {{first, second}, "Export folder set to First Client.", "First Client"},
        {{file}, "Drop a folder for export.", "First Client"},
        {{}, "Drop a folder for export.", "First Client"},
        {{temp.home() / "gone"}, "Drop a folder for export.", "First Client"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.status + " / " + row.shownName);
        model.setStatus("");
        model.folders().dropExportFolder(row.dropped);
        EXPECT_EQ(model.statusMessage(), row.status);
        EXPECT_EQ(model.folders().exportFolderDisplayName(), row.shownName);
    }
    EXPECT_EQ(model.folders().exportFolderURL(), first);
}

} // namespace
} // namespace quillmark
