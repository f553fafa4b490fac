#pragma once

// "Share pack…": the Share folder written inside the selected project's last
// pack, its loopback preview server (at most one, stopped when the controller
// goes), the preview link's copy and opening, and the share sheet's texts.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <QObject>

#include "app/share/ShareState.h"
#include "app/tasks/TaskHandle.h"
#include "platform/foundation/Uuid.h"

namespace quillmark {

class FolderActions;
class ProjectStore;
struct QuillmarkProject;
struct ShareWriteResult;

class ShareController : public QObject {
    Q_OBJECT

  public:
    // The folder actions open the preview link and show the Share folder.
    ShareController(ProjectStore& store, FolderActions& folders, QObject* parent = nullptr);
    // Stops a running preview server: it never outlives the model.
    ~ShareController() override;

    const ShareState& state() const { return state_; }

    void setShareOptions(const ShareOptions& options);
    // Writes the Share folder inside the selected project's last pack with
    // the share options on a worker, then opens its preview (replacing a
    // running one). Ignored while an earlier share is still being written.
    void share();
    // True from a share's start until its end has been applied.
    bool isSharing() const { return shareTask_.isActive(); }
    // At quit: waits for a share being written; its end is not applied.
    void stopAndJoinShare();
    // Stops the preview server, if one runs, and forgets the preview link.
    void stopSharePreview();
    // The selected project's Share page as a file link; none without one.
    std::optional<std::string> shareIndexURL() const;
    // Puts the preview link (else the Share page's file link) on the clipboard.
    void copySharePreviewLink();
    // Opens the preview link (else the Share page's file link) in the browser.
    void openSharePage();
    // The tunnel command the share sheet shows for the running server's port.
    std::string shareTunnelCommand() const;
    bool hasExportedPack() const;
    // No project given: the selected project.
    void revealShareFolder(const QuillmarkProject* project = nullptr);

  signals:
    void changed();

  private:
    friend struct AppStateTestAccess;

    // The Share folder's bookkeeping and its preview.
    void recordShareFolder(const Uuid& projectID, const std::filesystem::path& folder);
    void setProjectLastError(const Uuid& projectID, const std::string& message);
    void startSharePreview(const ShareWriteResult& written);
    std::optional<std::string> shareLink() const;

    template <class Mutation> void update(Mutation&& mutation) {
        std::forward<Mutation>(mutation)(state_);
        emit changed();
    }

    ProjectStore& store_;
    FolderActions& folders_;
    ShareState state_;
    TaskHandle shareTask_{this};
};

} // namespace quillmark
