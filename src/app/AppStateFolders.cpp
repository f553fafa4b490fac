// The cache and export folders, the settings actions that choose them and the
// texts that say where a pack will land.

#include "app/AppState.h"

#include "app/folders/CacheLocation.h"
#include "app/folders/FolderReveal.h"
#include "app/panels/FilePanels.h"
#include "app/panels/PanelRun.h"
#include "model/StillUpscale.h"
#include "platform/system/XdgFolders.h"
#include "platform/system/grants/BookmarkError.h"
#include "platform/system/grants/Bookmarks.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// The folder a grant leads to, refusing stale grants; none when it does not resolve.
std::optional<fs::path> resolvedFolder(const std::vector<std::uint8_t>& grant) {
    // Any exception from resolving or opening gives none, so callers treat a failing grant the
    // same as no grant.
    try {
        const fs::path url = resolveBookmark(grant, false);
        // Opened and let go at once: the folder is used by path from here on.
        PersistentBookmarkAccess::open(url);
        return url;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A path ending in a separator has no file name, so its parent is used: "/data/Exports/" gives
// "Exports".
std::string lastComponent(const fs::path& url) {
    const fs::path clean = url.has_filename() ? url : url.parent_path();
    return clean.filename().string();
}

// The library's name of one pack folder.
std::string& libraryFolderName(LibraryLocations& library, PackFolder folder) {
    // Returns a reference so callers assign the name in place. Print, and any value outside the
    // listed cases, lands on printFolder.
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

// The project's cache grant and the library's both go to cacheLocation, and the result passes
// through ensureDirectory. Without a project, only the library's grant is offered.
fs::path AppState::cacheFolder() {
    const QuillmarkProject* project = selectedProject();
    return ensureDirectory(cacheLocation(project != nullptr ? project->cacheBookmark : std::nullopt,
                                         library_.cacheBookmark, CacheGrantUse::work));
}

// The mutation runs on a copy, which then replaces the library and is saved, so each change made
// through here is persisted.
void AppState::updateLibrary(const std::function<void(LibraryLocations&)>& mutation) {
    LibraryLocations library = library_;
    mutation(library);
    setLibrary(library);
    saveLibrary();
}

// The project's grant wins over the library's. A grant that does not resolve falls through to the
// default export root, just as no grant does.
fs::path AppState::exportFolderURL() const {
    const QuillmarkProject* project = selectedProject();
    const auto& grant =
        project != nullptr && project->outputBookmark ? project->outputBookmark : library_.exportBookmark;
    if (grant)
        if (const auto folder = resolvedFolder(*grant))
            return *folder;
    return ExportFolderReveal::defaultExportRoot();
}

// After the default folder is ensured, a project that has its own grant keeps it; otherwise the
// library's grant, if any, is given to the selected project.
void AppState::ensureProjectExportFolder() {
    ensureDefaultExportFolder();
    if (const QuillmarkProject* project = selectedProject(); project != nullptr && project->outputBookmark)
        return;
    if (library_.exportBookmark)
        setSelectedProjectOutputFolder(*library_.exportBookmark, library_.exportDisplayName);
}

void AppState::setSelectedProjectOutputFolder(const std::vector<std::uint8_t>& bookmark, const std::string&) {
    // The name shown is always the library's, whatever the caller passes.
    updateSelectedProject([&](QuillmarkProject& project) {
        project.outputBookmark = bookmark;
        project.outputDisplayName = library_.exportDisplayName;
    });
}

// The project's shown name and the library's go to ExportFolderReveal::displayName; without a
// project, an empty name is passed.
std::string AppState::exportFolderDisplayName() const {
    const QuillmarkProject* project = selectedProject();
    return ExportFolderReveal::displayName(project != nullptr ? project->outputDisplayName : std::string(),
                                           library_.exportDisplayName);
}

// Joins the export folder and the pack folder title, then shortens the path against the home
// folder; without a project, the title is empty.
std::string AppState::packFolderPreviewPath() const {
    const QuillmarkProject* project = selectedProject();
    const std::string title = project != nullptr ? project->title() : std::string();
    const std::string name = exportOptions_.packFolderTitle(title);
    return tildePath(exportFolderURL() / name, homeFolder());
}

// The folder name comes from the project title, with "Quillmark Exports" as the fallback given to
// ExportFolderReveal::folderName.
void AppState::fillPackFolderName() {
    const QuillmarkProject* project = selectedProject();
    ExportOptions options = exportOptions_;
    options.packFolderName = ExportFolderReveal::folderName(
        project != nullptr ? project->title() : std::string(), "Quillmark Exports");
    setExportOptions(options);
}

// A failed makeBookmark is reported but does not stop the update: the display name is still set,
// and the library's export grant is cleared.
void AppState::pinExportFolder(const fs::path& url) {
    std::optional<std::vector<std::uint8_t>> grant;
    try {
        grant = makeBookmark(url);
    } catch (const std::exception& error) {
        setStatusMessage(std::string("Could not pin the export folder: ") + error.what());
    }
    updateLibrary([&](LibraryLocations& library) {
        library.exportDisplayName = lastComponent(url);
        library.exportBookmark = grant;
    });
}

// The studio profile is replaced as a whole, and then the library is saved.
void AppState::chooseStudioLogo() {
    const auto picked = runPanel(*this, &FilePanels::chooseStudioLogo);
    if (!picked)
        return;
    StudioProfile studio = studio_;
    studio.logoBookmark = picked->bookmark;
    setStudio(studio);
    saveLibrary();
}

void AppState::chooseCreativeModel() {
    const auto picked = runPanel(*this, &FilePanels::chooseCreativeModel);
    if (!picked)
        return;
    updateLibrary([&](LibraryLocations& library) {
        library.creativeModelBookmark = picked->bookmark;
        library.creativeModelDisplayName = lastComponent(picked->url);
    });
    // The "appstore" channel gets a fixed note; every other channel gets creativeUpscaleNote for
    // the chosen model.
    if (distributionChannel() == "appstore")
        setStatusMessage(
            "The local model runs in the Direct app. Creative upscale here uses your OpenAI key.");
    else
        setStatusMessage(creativeUpscaleNote(library_.creativeModelDisplayName, "direct"));
}

void AppState::clearCreativeModel() {
    updateLibrary([](LibraryLocations& library) {
        library.creativeModelBookmark.reset();
        library.creativeModelDisplayName.clear();
    });
    setStatusMessage("Creative upscale model cleared.");
}

// The export-folder panel is reused to pick the cache folder.
void AppState::chooseAppCacheFolder() {
    const auto picked = runPanel(*this, &FilePanels::chooseExportFolder);
    if (!picked)
        return;
    updateLibrary([&](LibraryLocations& library) {
        library.cacheBookmark = picked->bookmark;
        library.cacheDisplayName = lastComponent(picked->url);
    });
    setStatusMessage("App cache set to " + library_.cacheDisplayName + ".");
}

// Unlike the choose actions, this sets no status message.
void AppState::useDefaultAppCache() {
    updateLibrary([](LibraryLocations& library) {
        library.cacheBookmark.reset();
        library.cacheDisplayName.clear();
    });
}

void AppState::chooseDefaultExportFolder() {
    const auto picked = runPanel(*this, &FilePanels::chooseExportFolder);
    if (!picked)
        return;
    updateLibrary([&](LibraryLocations& library) {
        library.exportBookmark = picked->bookmark;
        library.exportDisplayName = lastComponent(picked->url);
    });
    setStatusMessage("Default export folder set to " + library_.exportDisplayName + ".");
}

// The grant and name are cleared through setLibrary without saving. pinExportFolder then makes a
// grant for the default root and saves through updateLibrary, so a failed pin leaves no grant but
// keeps the root's name.
void AppState::useDefaultExportFolder() {
    LibraryLocations library = library_;
    library.exportBookmark.reset();
    library.exportDisplayName.clear();
    setLibrary(library);
    pinExportFolder(ExportFolderReveal::defaultExportRoot());
}

// The selection is checked again once the panel returns, and without one the pick is dropped.
void AppState::chooseProjectCacheFolder() {
    ensureSelectedProject();
    const auto picked = runPanel(*this, &FilePanels::chooseExportFolder);
    if (!picked || !selectedProjectIndex())
        return;
    const std::string name = lastComponent(picked->url);
    updateSelectedProject([&](QuillmarkProject& project) {
        project.cacheBookmark = picked->bookmark;
        project.cacheDisplayName = name;
    });
    setStatusMessage("Project cache set to " + name + ".");
}

void AppState::useDefaultProjectCache() {
    updateSelectedProject([](QuillmarkProject& project) {
        project.cacheBookmark.reset();
        project.cacheDisplayName.clear();
    });
}

// A cancelled panel changes nothing.
void AppState::chooseProjectExportFolder() {
    const auto picked = runPanel(*this, &FilePanels::chooseExportFolder);
    if (picked)
        setProjectExportFolder(picked->url, picked->bookmark);
}

void AppState::setProjectExportFolder(const fs::path& url, const std::vector<std::uint8_t>& bookmark) {
    // Without a selected project nothing is stored and nothing is said.
    if (!selectedProjectIndex())
        return;
    const std::string name = lastComponent(url);
    updateSelectedProject([&](QuillmarkProject& project) {
        project.outputBookmark = bookmark;
        project.outputDisplayName = name;
    });
    setStatusMessage("Export folder set to " + name + ".");
}

// Going through updateLibrary means the new name is saved at once.
void AppState::setLibraryFolderName(const std::string& name, PackFolder folder) {
    updateLibrary([&](LibraryLocations& library) { libraryFolderName(library, folder) = name; });
}

} // namespace quillmark
