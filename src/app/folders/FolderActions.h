#pragma once

// Choosing, pinning and revealing folders and files in the file manager: the
// cache and export folders and the settings actions that choose them, the
// texts that say where a pack will land, and the reveals of a project's
// files (a reveal that finds nothing leaves a short sentence in the status
// line, which a later reveal clears).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "model/PackFolder.h"
#include "stills/pictures/VideoSizeTable.h"

namespace quillmark {

class PersistentBookmarkAccess;
class ProjectStore;
struct ExportOptions;
struct LibraryLocations;
struct QuillmarkProject;
struct StudioProfile;

// What the folder actions need of the model beyond the store interface.
struct FolderActionBridges {
    // Replaces the library locations and announces them (no save).
    std::function<void(const LibraryLocations&)> setLibrary;
    // Saves the library file now.
    std::function<void()> saveLibrary;
    std::function<void(const StudioProfile&)> setStudio;
    // Runs the export-options change rule.
    std::function<void(const ExportOptions&)> setExportOptions;
    // Makes an empty project when none is selected.
    std::function<void()> ensureSelectedProject;
    // The readable preview of the selected project's master, while one is open.
    std::function<std::optional<std::filesystem::path>()> selectedPreviewURL;
};

class FolderActions : public QObject {
    Q_OBJECT

  public:
    FolderActions(ProjectStore& store, FolderActionBridges bridges, QObject* parent = nullptr);

    // --- Folders ---
    // The selected project's export folder (its grant, else the library's),
    // else the default export root.
    std::filesystem::path exportFolderURL() const;
    // Pins the default export root when the library has no export folder.
    void ensureDefaultExportFolder();
    // The folder panel of a download, opened at the export folder; none when
    // dismissed or failed (the failure reported).
    std::optional<std::filesystem::path> chooseDownloadFolder(const std::string& title,
                                                              const std::string& message);
    void ensureProjectExportFolder();
    void setSelectedProjectOutputFolder(const std::vector<std::uint8_t>& bookmark, const std::string& name);
    std::string exportFolderDisplayName() const;
    std::string packFolderPreviewPath() const;
    void fillPackFolderName();
    void pinExportFolder(const std::filesystem::path& url);
    void chooseStudioLogo();
    void chooseCreativeModel();
    void clearCreativeModel();
    void chooseAppCacheFolder();
    void useDefaultAppCache();
    void chooseDefaultExportFolder();
    void useDefaultExportFolder();
    void chooseProjectCacheFolder();
    void useDefaultProjectCache();
    void chooseProjectExportFolder();
    void setProjectExportFolder(const std::filesystem::path& url, const std::vector<std::uint8_t>& bookmark);
    // Files dropped on the export folder card, in the drop's order: the
    // first folder among them becomes the selected project's export folder
    // (later ones are ignored); without a folder the status line asks for one.
    void dropExportFolder(const std::vector<std::filesystem::path>& paths);
    void setLibraryFolderName(const std::string& name, PackFolder folder);

    // --- Reveal in the file manager ---
    void reveal(const std::vector<std::filesystem::path>& urls);
    void clearRevealNotice();
    void reveal(const std::string& path);
    void revealBookmark(const std::optional<std::vector<std::uint8_t>>& bookmark);
    void revealBookmarkedFile(const std::vector<std::uint8_t>& bookmark, const std::string& missingMessage);
    void revealBookmarkedFolder(const std::vector<std::uint8_t>& bookmark, const std::string& missingMessage);
    // No project given: the selected project.
    void revealExportFolder(const QuillmarkProject* project = nullptr);
    void revealExtraClip(std::ptrdiff_t index);
    // The folder under which a project's cached files are looked for; the
    // same choice as the store's cacheFolder(), without opening or creating
    // anything.
    std::filesystem::path cacheRoot(const QuillmarkProject& project) const;
    void revealStills(const QuillmarkProject* project = nullptr);
    void revealCacheFolder(const QuillmarkProject* project = nullptr, bool projectCacheCounts = false);

    // --- Reveal of songs, stems and full-resolution files ---
    void revealSong(const QuillmarkProject* project = nullptr);
    void revealStem(bool instrumental, const QuillmarkProject* project = nullptr);
    std::optional<std::filesystem::path> stemURL(const QuillmarkProject& project, bool instrumental) const;
    void revealFullResolutionStills(const QuillmarkProject* project = nullptr);
    // Measures the clip files in the background, then reveals the
    // master-sized ones, else the master.
    void revealFullResolutionVideos(const QuillmarkProject* project = nullptr);

    // Opens a link in the desktop's browser (the openURL seam).
    void openURL(const std::string& link);

  signals:
    void changed();

  private:
    // Changes the library locations, announces them and saves at once.
    void updateLibrary(const std::function<void(LibraryLocations&)>& mutation);
    // The selected project's change, stamped; saved once edits have rested.
    void updateSelectedProject(const std::function<void(QuillmarkProject&)>& mutation);
    // Resolves a saved grant for a reveal and opens it. A grant that no
    // longer resolves leaves `missingMessage` (or the resolver's own error)
    // in the status line and gives none.
    std::shared_ptr<const PersistentBookmarkAccess> openForReveal(const std::vector<std::uint8_t>& bookmark,
                                                                  const std::string& missingMessage);
    // The second half of revealFullResolutionVideos, on the main thread,
    // once the clip files are measured.
    void revealMeasuredVideos(const std::vector<std::string>& clipPaths, int masterWidth, int masterHeight,
                              const std::optional<std::vector<std::uint8_t>>& sourceBookmark,
                              const StillPixels::VideoSizeTable& sizes);

    ProjectStore& store_;
    FolderActionBridges bridges_;
};

} // namespace quillmark
