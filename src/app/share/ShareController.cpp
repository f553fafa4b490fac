// "Share pack…": the Share folder written inside the last exported pack, its
// loopback preview, the link's copy and opening, and the sheet's texts.

#include "app/share/ShareController.h"

#include <chrono>

#include <fmt/format.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

#include "app/AppServices.h"
#include "app/ProjectStore.h"
#include "app/folders/FolderActions.h"
#include "app/tasks/TaskHandle.h"
#include "model/LibraryLocations.h"
#include "model/ProjectPackRules.h"
#include "model/QuillmarkProject.h"
#include "model/StudioProfile.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"
#include "share/SharePasscode.h"
#include "share/SharePreviewServerLoopback.h"
#include "share/ShareWriter.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

constexpr const char* exportFirst =
    "Export a pack first so Share can reuse the proofs. Masters stay on this computer.";
constexpr const char* writeShareFirst = "Write the Share folder first.";
constexpr std::uint16_t firstPreviewPort = 8765;

std::string fileLink(const fs::path& file) {
    return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString().toStdString();
}

} // namespace

ShareController::ShareController(ProjectStore& store, FolderActions& folders, QObject* parent)
    : QObject(parent), store_(store), folders_(folders) {}

ShareController::~ShareController() {
    // A running preview server is stopped when the controller goes.
    if (state_.shareServer)
        state_.shareServer->stop();
}

void ShareController::setShareOptions(const ShareOptions& options) {
    update([&](ShareState& share) { share.shareOptions = options; });
}

void ShareController::share() {
    // One share at a time: a second press while the gallery is being sealed
    // would only race the first for the same folder.
    if (shareTask_.isActive())
        return;
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr) {
        store_.setStatus(exportFirst);
        return;
    }
    const ShareOptions options = state_.shareOptions;
    // The options are copied at the press, so edits made while the worker runs do not reach this
    // share.
    if (!ShareComposer::isValidPasscode(options.passcode)) {
        store_.setStatus("Passcode must be letters and numbers.");
        return;
    }
    if (project->lastExportFolderPath.empty()) {
        store_.setStatus(exportFirst);
        return;
    }
    const LibraryLocations& library = store_.library();
    const ShareComposer::ShareFolderNames folderNames{folderName(*project, PackFolder::proofs, library),
                                                      folderName(*project, PackFolder::stills, library),
                                                      folderName(*project, PackFolder::heroes, library)};
    // The project's own output bookmark is preferred; the library's export bookmark is used only
    // when the project has none.
    const auto& grant = project->outputBookmark ? project->outputBookmark : library.exportBookmark;
    // The key derivation and the sealing of every picture take seconds: they
    // run on a worker with copies of what they need, and the ends come back
    // here for the project the share was started for.
    const Uuid projectID = project->id;
    shareTask_.start(
        [pack = fs::path(project->lastExportFolderPath), folderNames, title = project->title(),
         studio = store_.studio().name, options, grant,
         now = std::chrono::system_clock::now()](const TaskTicket&) {
            const auto write = [&] {
                return ShareComposer::writeShare(pack, folderNames, title, studio, options, now);
            };
            if (grant) {
                // Kept in a named local so the access stays open while `write` runs and returns.
                const auto access = PersistentBookmarkAccess::open(resolveBookmark(*grant, false));
                return write();
            }
            return write();
        },
        [this, projectID](ShareWriteResult result) {
            // Recorded against the project the share started for, with a debounced save, even if
            // another project is now selected.
            recordShareFolder(projectID, result.folderURL);
            startSharePreview(result);
            store_.setStatus(fmt::format("Share folder ready. {} stills.", result.imageCount));
            emit changed();
        },
        [this](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception& error) {
                store_.setStatus(error.what());
            } catch (...) {
                store_.setStatus("Could not write the Share folder.");
            }
            emit changed();
        });
    // Emitted once the task has started, before either of its ends runs.
    emit changed();
}

void ShareController::stopAndJoinShare() {
    shareTask_.stopAndJoin();
}

void ShareController::recordShareFolder(const Uuid& projectID, const fs::path& folder) {
    store_.updateProject(
        projectID, [&](QuillmarkProject& project) { project.lastShareFolderPath = folder.string(); },
        ProjectSave::debounced);
}

void ShareController::startSharePreview(const ShareWriteResult& written) {
    stopSharePreview();
    SharePreviewServerOptions options;
    // Ports from the service seams replace the default list only when that list is not empty.
    if (!store_.services().seams.sharePreviewPorts.empty())
        options.ports = store_.services().seams.sharePreviewPorts;
    auto server = std::make_unique<LoopbackSharePreviewServer>(written.folderURL, options);
    // The page on disk is the fallback link; it is replaced only when the server starts and
    // reports an address, and the port stays 0 otherwise.
    std::string link = fileLink(written.folderURL / "index.html");
    std::uint16_t port = 0;
    try {
        server->start();
        if (const auto address = server->previewURL()) {
            link = *address;
            port = server->port();
        } else {
            // A server that started but gave no address is dropped, leaving the on-disk link.
            server.reset();
        }
    } catch (const std::exception&) {
        // No port could be listened on: the page still opens from disk.
        server.reset();
    }
    update([&](ShareState& share) {
        share.shareServer = std::move(server);
        share.sharePreviewPort = port;
        share.sharePreviewURL = link;
    });
    // Opens whichever link was settled on, the loopback address or the file link.
    folders_.openURL(link);
}

void ShareController::stopSharePreview() {
    if (state_.shareServer)
        state_.shareServer->stop();
    // When no server, address or port is set, it returns without emitting `changed`.
    if (!state_.shareServer && !state_.sharePreviewURL && state_.sharePreviewPort == 0)
        return;
    update([](ShareState& share) {
        share.shareServer.reset();
        share.sharePreviewPort = 0;
        share.sharePreviewURL.reset();
    });
}

std::optional<std::string> ShareController::shareIndexURL() const {
    const QuillmarkProject* project = store_.selectedProject();
    if (project == nullptr || project->lastShareFolderPath.empty())
        return std::nullopt;
    return fileLink(fs::path(project->lastShareFolderPath) / "index.html");
}

std::optional<std::string> ShareController::shareLink() const {
    // The live preview address wins; otherwise the selected project's recorded Share folder gives
    // a file link to its index page, and with neither there is no link.
    return state_.sharePreviewURL ? state_.sharePreviewURL : shareIndexURL();
}

void ShareController::copySharePreviewLink() {
    const auto link = shareLink();
    if (!link) {
        store_.setStatus(writeShareFirst);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Cleared first, then the link is set as plain text.
    clipboard->clear();
    clipboard->setText(QString::fromStdString(*link));
    store_.setStatus("Copied " + *link);
}

void ShareController::openSharePage() {
    const auto link = shareLink();
    if (!link) {
        store_.setStatus(writeShareFirst);
        return;
    }
    folders_.openURL(*link);
}

std::string ShareController::shareTunnelCommand() const {
    const std::uint16_t port =
        state_.shareServer && state_.sharePreviewPort != 0 ? state_.sharePreviewPort : firstPreviewPort;
    // The tunnel forwards the public host name in Host, which the preview
    // server refuses as a rebinding attempt; it must present the loopback one.
    return fmt::format("cloudflared tunnel --url http://127.0.0.1:{0} --http-host-header 127.0.0.1:{0}",
                       port);
}

// True only when a project is selected and it records an export folder; it does not check that the
// folder still exists.
bool ShareController::hasExportedPack() const {
    const QuillmarkProject* project = store_.selectedProject();
    return project != nullptr && !project->lastExportFolderPath.empty();
}

} // namespace quillmark
