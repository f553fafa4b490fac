// The cache and export folders, the settings actions that choose them and the
// texts that say where a pack will land.

#include "app/folders/FolderActions.h"

#include "app/ProjectStore.h"
#include "app/folders/FolderReveal.h"
#include "app/panels/FilePanels.h"
#include "app/panels/PanelRun.h"
#include "model/ExportOptions.h"
#include "model/LibraryLocations.h"
#include "model/Preferences.h"
#include "model/QuillmarkProject.h"
#include "model/StillUpscale.h"
#include "model/StudioProfile.h"
#include "platform/system/XdgFolders.h"
#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// The folder a grant leads to, refusing stale grants; none when it does not resolve.
std::optional<fs::path> resolvedFolder(const std::vector<std::uint8_t>& grant) {
    try {
        // false here matches CacheGrantUse::work in cacheLocation, where stale grants are refused.
        const fs::path url = resolveBookmark(grant, false);
        // Opened and let go at once: the folder is used by path from here on.
        PersistentBookmarkAccess::open(url);
        return url;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string lastComponent(const fs::path& url) {
    // A path ending in a separator has no filename, so its parent is used: "/a/Exports/" gives
    // "Exports".
    const fs::path clean = url.has_filename() ? url : url.parent_path();
    return clean.filename().string();
}

// The library's name of one pack folder.
std::string& libraryFolderName(LibraryLocations& library, PackFolder folder) {
    // Returns a reference into the library so the caller assigns the new name in place; print, and
    // any value outside the listed cases, ends at printFolder.
    switch (folder) {
    case PackFolder::heroes:
        return library.heroFolder;
    case PackFolder::stills:
        return library.stillsFolder;
    case PackFolder::clips:
        return library.clipsFolder;
    case PackFolder::delivery:
        return library.deliveryFolder;
    case PackFolder::verticals:
        return library.verticalsFolder;
    case PackFolder::stems:
        return library.stemsFolder;
    case PackFolder::proofs:
        return library.proofsFolder;
    case PackFolder::print:
        break;
    }
    return library.printFolder;
}

} // namespace

// The store is held by reference and must outlive these actions; the bridges are moved in.
FolderActions::FolderActions(ProjectStore& store, FolderActionBridges bridges, QObject* parent)
    : QObject(parent), store_(store), bridges_(std::move(bridges)) {}

// Works on a copy, then hands it to setLibrary and saves at once; if the mutation throws, nothing
// is set.
void FolderActions::updateLibrary(const std::function<void(LibraryLocations&)>& mutation) {
    LibraryLocations library = store_.library();
    mutation(library);
    bridges_.setLibrary(library);
    bridges_.saveLibrary();
}

void FolderActions::updateSelectedProject(const std::function<void(QuillmarkProject&)>& mutation) {
    // With no selected project the mutation never runs; saving is debounced, unlike
    // updateLibrary's immediate save.
    if (const auto& selected = store_.selectedProjectID())
        store_.updateProject(*selected, mutation, ProjectSave::debounced);
}

std::optional<fs::path> FolderActions::chooseDownloadFolder(const std::string& title, const std::string& message) {
    return runPanel(store_, [&](FilePanels& panels) {
        // The panel opens at exportFolderURL, so at the project's or the library's export folder
        // when one resolves.
        return panels.chooseFolder(title, message, exportFolderURL()).url;
    });
}

fs::path FolderActions::exportFolderURL() const {
    const QuillmarkProject* project = store_.selectedProject();
    // A project grant takes precedence when present; if it fails to resolve, the result is the
    // default root, not the library's grant.
    const auto& grant = project != nullptr && project->outputBookmark ? project->outputBookmark
                                                                      : store_.library().exportBookmark;
    if (grant)
        if (const auto folder = resolvedFolder(*grant))
            return *folder;
    return ExportFolderReveal::defaultExportRoot();
}

void FolderActions::ensureDefaultExportFolder() {
    // An existing library grant is kept even if it no longer resolves.
    if (store_.library().exportBookmark)
        return;
    pinExportFolder(ExportFolderReveal::defaultExportRoot());
}

void FolderActions::ensureProjectExportFolder() {
    // Runs first so the library has an export grant to copy into the project below, when pinning
    // succeeded.
    ensureDefaultExportFolder();
    if (const QuillmarkProject* project = store_.selectedProject();
        project != nullptr && project->outputBookmark)
        return;
    const LibraryLocations& library = store_.library();
    // With no selected project, updateSelectedProject does nothing, so this call has no effect.
    if (library.exportBookmark)
        setSelectedProjectOutputFolder(*library.exportBookmark, library.exportDisplayName);
}

void FolderActions::setSelectedProjectOutputFolder(const std::vector<std::uint8_t>& bookmark,
                                                   const std::string&) {
    // The name shown is always the library's, whatever the caller passes.
    const std::string name = store_.library().exportDisplayName;
    updateSelectedProject([&](QuillmarkProject& project) {
        project.outputBookmark = bookmark;
        project.outputDisplayName = name;
    });
}

std::string FolderActions::exportFolderDisplayName() const {
    const QuillmarkProject* project = store_.selectedProject();
    // With no project, an empty project name is passed alongside the library's name.
    return ExportFolderReveal::displayName(project != nullptr ? project->outputDisplayName : std::string(),
                                           store_.library().exportDisplayName);
}

std::string FolderActions::packFolderPreviewPath() const {
    const QuillmarkProject* project = store_.selectedProject();
    const std::string title = project != nullptr ? project->title() : std::string();
    const std::string name = store_.exportOptions().packFolderTitle(title);
    // Joins the export folder with the options' pack title for the project's title and shortens
    // the result against the home folder.
    return tildePath(exportFolderURL() / name, homeFolder());
}

void FolderActions::fillPackFolderName() {
    const QuillmarkProject* project = store_.selectedProject();
    ExportOptions options = store_.exportOptions();
    // With no project, the title is empty and "Quillmark Exports" is the other name given to
    // folderName.
    options.packFolderName = ExportFolderReveal::folderName(
        project != nullptr ? project->title() : std::string(), "Quillmark Exports");
    // Goes through setExportOptions so that the export-options change rule runs.
    bridges_.setExportOptions(options);
}

void FolderActions::pinExportFolder(const fs::path& url) {
    std::optional<std::vector<std::uint8_t>> grant;
    // If making the bookmark fails, the error goes to the status line but the library is still
    // updated, with the display name set and the grant cleared to none.
    try {
        grant = makeBookmark(url);
    } catch (const std::exception& error) {
        store_.setStatus(std::string("Could not pin the export folder: ") + error.what());
    }
    updateLibrary([&](LibraryLocations& library) {
        library.exportDisplayName = lastComponent(url);
        library.exportBookmark = grant;
    });
}

void FolderActions::chooseStudioLogo() {
    const auto picked = runPanel(store_, &FilePanels::chooseStudioLogo);
    if (!picked)
        return;
    StudioProfile studio = store_.studio();
    studio.logoBookmark = picked->bookmark;
    // The logo grant is saved with the library file through setStudio and then saveLibrary.
    bridges_.setStudio(studio);
    bridges_.saveLibrary();
}

void FolderActions::chooseCreativeModel() {
    const auto picked = runPanel(store_, &FilePanels::chooseCreativeModel);
    if (!picked)
        return;
    updateLibrary([&](LibraryLocations& library) {
        library.creativeModelBookmark = picked->bookmark;
        library.creativeModelDisplayName = lastComponent(picked->url);
    });
    // The "appstore" channel gets a fixed text about the Direct app; any other channel gets
    // creativeUpscaleNote with the model's name.
    if (distributionChannel() == "appstore")
        store_.setStatus(
            "The local model runs in the Direct app. Creative upscale here uses your OpenAI key.");
    else
        store_.setStatus(creativeUpscaleNote(store_.library().creativeModelDisplayName, "direct"));
}

void FolderActions::clearCreativeModel() {
    updateLibrary([](LibraryLocations& library) {
        library.creativeModelBookmark.reset();
        library.creativeModelDisplayName.clear();
    });
    store_.setStatus("Creative upscale model cleared.");
}

void FolderActions::chooseAppCacheFolder() {
    // The app cache is picked with the export folder panel.
    const auto picked = runPanel(store_, &FilePanels::chooseExportFolder);
    if (!picked)
        return;
    updateLibrary([&](LibraryLocations& library) {
        library.cacheBookmark = picked->bookmark;
        library.cacheDisplayName = lastComponent(picked->url);
    });
    // The name is read back from the store, so it shows what setLibrary stored.
    store_.setStatus("App cache set to " + store_.library().cacheDisplayName + ".");
}

void FolderActions::useDefaultAppCache() {
    updateLibrary([](LibraryLocations& library) {
        library.cacheBookmark.reset();
        library.cacheDisplayName.clear();
    });
}

void FolderActions::chooseDefaultExportFolder() {
    const auto picked = runPanel(store_, &FilePanels::chooseExportFolder);
    if (!picked)
        return;
    updateLibrary([&](LibraryLocations& library) {
        library.exportBookmark = picked->bookmark;
        library.exportDisplayName = lastComponent(picked->url);
    });
    store_.setStatus("Default export folder set to " + store_.library().exportDisplayName + ".");
}

void FolderActions::useDefaultExportFolder() {
    // Unlike updateLibrary, the cleared library is set but not saved here; pinExportFolder then
    // pins the default root and saves through updateLibrary.
    LibraryLocations library = store_.library();
    library.exportBookmark.reset();
    library.exportDisplayName.clear();
    bridges_.setLibrary(library);
    pinExportFolder(ExportFolderReveal::defaultExportRoot());
}

void FolderActions::chooseProjectCacheFolder() {
    // A project is made first when none is selected, and the selection is checked again after the
    // panel closes.
    bridges_.ensureSelectedProject();
    const auto picked = runPanel(store_, &FilePanels::chooseExportFolder);
    if (!picked || store_.selectedProject() == nullptr)
        return;
    // Taken outside the mutation so the status line can use the same name.
    const std::string name = lastComponent(picked->url);
    updateSelectedProject([&](QuillmarkProject& project) {
        project.cacheBookmark = picked->bookmark;
        project.cacheDisplayName = name;
    });
    store_.setStatus("Project cache set to " + name + ".");
}

void FolderActions::useDefaultProjectCache() {
    updateSelectedProject([](QuillmarkProject& project) {
        project.cacheBookmark.reset();
        project.cacheDisplayName.clear();
    });
}

void FolderActions::chooseProjectExportFolder() {
    const auto picked = runPanel(store_, &FilePanels::chooseExportFolder);
    if (picked)
        setProjectExportFolder(picked->url, picked->bookmark);
}

void FolderActions::setProjectExportFolder(const fs::path& url, const std::vector<std::uint8_t>& bookmark) {
    // Without a selected project nothing is stored and nothing is said.
    if (store_.selectedProject() == nullptr)
        return;
    const std::string name = lastComponent(url);
    updateSelectedProject([&](QuillmarkProject& project) {
        project.outputBookmark = bookmark;
        project.outputDisplayName = name;
    });
    store_.setStatus("Export folder set to " + name + ".");
}

void FolderActions::setLibraryFolderName(const std::string& name, PackFolder folder) {
    // For example, PackFolder::stills writes the name into library.stillsFolder, then saves at
    // once.
    updateLibrary([&](LibraryLocations& library) { libraryFolderName(library, folder) = name; });
}

} // namespace quillmark
