// The cache and export folders, the settings actions that choose them and the
// texts that say where a pack will land.

#include "app/AppState.h"

#include "platform/system/XdgFolders.h"
#include "app/folders/FolderReveal.h"
#include "app/grants/BookmarkError.h"
#include "app/grants/Bookmarks.h"
#include "app/panels/FilePanels.h"
#include "app/panels/PanelRun.h"
#include "model/StillUpscale.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// The folder a grant leads to, refusing stale grants; none when it does not resolve.
std::optional<fs::path> resolvedFolder(const std::vector<std::uint8_t>& grant) {
    try {
        const fs::path url = resolveBookmark(grant, false);
        // Opened and let go at once: the folder is used by path from here on.
        PersistentBookmarkAccess::open(url);
        return url;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string lastComponent(const fs::path& url) {
    const fs::path clean = url.has_filename() ? url : url.parent_path();
    return clean.filename().string();
}

} // namespace

fs::path AppState::cacheFolder() {
    if (const QuillmarkProject* project = selectedProject(); project != nullptr && project->cacheBookmark)
        if (const auto folder = resolvedFolder(*project->cacheBookmark))
            return ensureDirectory(*folder);
    if (library_.cacheBookmark)
        if (const auto folder = resolvedFolder(*library_.cacheBookmark))
            return ensureDirectory(*folder);
    return ensureDirectory(quillmarkCacheFolder());
}

fs::path AppState::exportFolderURL() const {
    const QuillmarkProject* project = selectedProject();
    const auto& grant =
        project != nullptr && project->outputBookmark ? project->outputBookmark : library_.exportBookmark;
    if (grant)
        if (const auto folder = resolvedFolder(*grant))
            return *folder;
    return ExportFolderReveal::defaultExportRoot();
}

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

std::string AppState::exportFolderDisplayName() const {
    const QuillmarkProject* project = selectedProject();
    return ExportFolderReveal::displayName(project != nullptr ? project->outputDisplayName : std::string(),
                                           library_.exportDisplayName);
}

std::string AppState::packFolderPreviewPath() const {
    const QuillmarkProject* project = selectedProject();
    const std::string title = project != nullptr ? project->title() : std::string();
    const std::string name = exportOptions_.packFolderTitle(title);
    return tildePath(exportFolderURL() / name, homeFolder());
}

void AppState::fillPackFolderName() {
    const QuillmarkProject* project = selectedProject();
    ExportOptions options = exportOptions_;
    options.packFolderName = ExportFolderReveal::folderName(
        project != nullptr ? project->title() : std::string(), "Quillmark Exports");
    setExportOptions(options);
}

void AppState::pinExportFolder(const fs::path& url) {
    LibraryLocations library = library_;
    library.exportDisplayName = lastComponent(url);
    try {
        library.exportBookmark = makeBookmark(url);
    } catch (const std::exception& error) {
        library.exportBookmark.reset();
        setStatusMessage(std::string("Could not pin the export folder: ") + error.what());
    }
    setLibrary(library);
    saveLibrary();
}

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
    LibraryLocations library = library_;
    library.creativeModelBookmark = picked->bookmark;
    library.creativeModelDisplayName = lastComponent(picked->url);
    setLibrary(library);
    saveLibrary();
    if (distributionChannel() == "appstore")
        setStatusMessage(
            "The local model runs in the Direct app. Creative upscale here uses your OpenAI key.");
    else
        setStatusMessage(creativeUpscaleNote(library.creativeModelDisplayName, "direct"));
}

void AppState::clearCreativeModel() {
    LibraryLocations library = library_;
    library.creativeModelBookmark.reset();
    library.creativeModelDisplayName.clear();
    setLibrary(library);
    saveLibrary();
    setStatusMessage("Creative upscale model cleared.");
}

void AppState::chooseAppCacheFolder() {
    const auto picked = runPanel(*this, &FilePanels::chooseExportFolder);
    if (!picked)
        return;
    LibraryLocations library = library_;
    library.cacheBookmark = picked->bookmark;
    library.cacheDisplayName = lastComponent(picked->url);
    setLibrary(library);
    saveLibrary();
    setStatusMessage("App cache set to " + library.cacheDisplayName + ".");
}

void AppState::useDefaultAppCache() {
    LibraryLocations library = library_;
    library.cacheBookmark.reset();
    library.cacheDisplayName.clear();
    setLibrary(library);
    saveLibrary();
}

void AppState::chooseDefaultExportFolder() {
    const auto picked = runPanel(*this, &FilePanels::chooseExportFolder);
    if (!picked)
        return;
    LibraryLocations library = library_;
    library.exportBookmark = picked->bookmark;
    library.exportDisplayName = lastComponent(picked->url);
    setLibrary(library);
    saveLibrary();
    setStatusMessage("Default export folder set to " + library.exportDisplayName + ".");
}

void AppState::useDefaultExportFolder() {
    LibraryLocations library = library_;
    library.exportBookmark.reset();
    library.exportDisplayName.clear();
    setLibrary(library);
    pinExportFolder(ExportFolderReveal::defaultExportRoot());
}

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

void AppState::setLibraryFolderName(const std::string& name, PackFolder folder) {
    LibraryLocations library = library_;
    switch (folder) {
    case PackFolder::heroes:
        library.heroFolder = name;
        break;
    case PackFolder::stills:
        library.stillsFolder = name;
        break;
    case PackFolder::clips:
        library.clipsFolder = name;
        break;
    case PackFolder::delivery:
        library.deliveryFolder = name;
        break;
    case PackFolder::verticals:
        library.verticalsFolder = name;
        break;
    case PackFolder::stems:
        library.stemsFolder = name;
        break;
    case PackFolder::proofs:
        library.proofsFolder = name;
        break;
    case PackFolder::print:
        library.printFolder = name;
        break;
    }
    setLibrary(library);
    saveLibrary();
}

} // namespace quillmark
