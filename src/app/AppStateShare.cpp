// "Share pack…": the Share folder written inside the last exported pack, its
// loopback preview, the link's copy and opening, and the sheet's texts.

#include "app/AppState.h"

#include <fmt/format.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QString>
#include <QUrl>

#include "model/ProjectPackRules.h"
#include "platform/system/grants/Bookmarks.h"
#include "platform/system/grants/PersistentBookmarkAccess.h"
#include "share/SharePasscode.h"
#include "share/SharePreviewServerLoopback.h"
#include "share/ShareWriter.h"

namespace quillmark {

namespace fs = std::filesystem;

namespace {

// Used when nothing is selected and also when the project has no exported pack.
constexpr const char* exportFirst =
    "Export a pack first so Share can reuse the proofs. Masters stay on this computer.";
constexpr const char* writeShareFirst = "Write the Share folder first.";
// The port shown in the tunnel command whenever no preview server is running.
constexpr std::uint16_t firstPreviewPort = 8765;

// Builds a file URL through QUrl from a local path.
std::string fileLink(const fs::path& file) {
    return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString().toStdString();
}

} // namespace

void AppState::setShareOptions(const ShareOptions& options) {
    updateShare([&](ShareState& share) { share.shareOptions = options; });
}

// Checks run in order: a selected project, a passcode of letters and numbers, then a last export
// folder. The Share folder is written inside that pack, using the pack's proofs, stills and heroes
// folder names. On success, the folder is recorded on the selected project, a preview starts, and
// the status line gives the image count.
void AppState::share() {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr) {
        setStatusMessage(exportFirst);
        return;
    }
    const ShareOptions options = share_.shareOptions;
    if (!ShareComposer::isValidPasscode(options.passcode)) {
        setStatusMessage("Passcode must be letters and numbers.");
        return;
    }
    if (project->lastExportFolderPath.empty()) {
        setStatusMessage(exportFirst);
        return;
    }
    const fs::path pack(project->lastExportFolderPath);
    const ShareComposer::ShareFolderNames folderNames{folderName(*project, PackFolder::proofs, library_),
                                                      folderName(*project, PackFolder::stills, library_),
                                                      folderName(*project, PackFolder::heroes, library_)};
    const std::string title = project->title();
    // The project's output grant is used when it has one, otherwise the library's export grant.
    const auto& grant = project->outputBookmark ? project->outputBookmark : library_.exportBookmark;
    ShareWriteResult result;
    try {
        const auto write = [&] {
            return ShareComposer::writeShare(pack, folderNames, title, studio_.name, options,
                                             std::chrono::system_clock::now());
        };
        if (grant) {
            // The access object lives until this block ends, which covers the write.
            const auto access = PersistentBookmarkAccess::open(resolveBookmark(*grant, false));
            result = write();
        } else {
            result = write();
        }
    } catch (const std::exception& error) {
        setStatusMessage(error.what());
        return;
    }
    recordShareFolder(result.folderURL);
    startSharePreview(result);
    setStatusMessage(fmt::format("Share folder ready. {} stills.", result.imageCount));
}

void AppState::recordShareFolder(const fs::path& folder) {
    updateSelectedProject([&](QuillmarkProject& project) { project.lastShareFolderPath = folder.string(); });
}

// Any earlier server is stopped first. The ports from the seams replace the default options only
// when that list is non-empty. The link starts as the file URL of index.html and is swapped for
// the server's address only when the server reports one. Otherwise the server is dropped and the
// port stays 0. Either link is stored and then opened.
void AppState::startSharePreview(const ShareWriteResult& written) {
    stopSharePreview();
    SharePreviewServerOptions options;
    if (!services_.seams.sharePreviewPorts.empty())
        options.ports = services_.seams.sharePreviewPorts;
    auto server = std::make_unique<LoopbackSharePreviewServer>(written.folderURL, options);
    std::string link = fileLink(written.folderURL / "index.html");
    std::uint16_t port = 0;
    try {
        server->start();
        if (const auto address = server->previewURL()) {
            link = *address;
            port = server->port();
        } else {
            server.reset();
        }
    } catch (const std::exception&) {
        // No port could be listened on: the page still opens from disk.
        server.reset();
    }
    updateShare([&](ShareState& share) {
        share.shareServer = std::move(server);
        share.sharePreviewPort = port;
        share.sharePreviewURL = link;
    });
    openURL(link);
}

// The server is stopped before its state is cleared. The update is skipped when there is no
// server, no URL and port 0, so nothing is reported as changed.
void AppState::stopSharePreview() {
    if (share_.shareServer)
        share_.shareServer->stop();
    if (!share_.shareServer && !share_.sharePreviewURL && share_.sharePreviewPort == 0)
        return;
    updateShare([](ShareState& share) {
        share.shareServer.reset();
        share.sharePreviewPort = 0;
        share.sharePreviewURL.reset();
    });
}

std::optional<std::string> AppState::shareIndexURL() const {
    const QuillmarkProject* project = selectedProject();
    if (project == nullptr || project->lastShareFolderPath.empty())
        return std::nullopt;
    return fileLink(fs::path(project->lastShareFolderPath) / "index.html");
}

// A running preview's URL is preferred over the file link of the recorded Share folder.
std::optional<std::string> AppState::shareLink() const {
    return share_.sharePreviewURL ? share_.sharePreviewURL : shareIndexURL();
}

void AppState::copySharePreviewLink() {
    const auto link = shareLink();
    if (!link) {
        setStatusMessage(writeShareFirst);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(*link));
    setStatusMessage("Copied " + *link);
}

void AppState::openSharePage() {
    const auto link = shareLink();
    if (!link) {
        setStatusMessage(writeShareFirst);
        return;
    }
    openURL(*link);
}

std::string AppState::shareTunnelCommand() const {
    const std::uint16_t port =
        share_.shareServer && share_.sharePreviewPort != 0 ? share_.sharePreviewPort : firstPreviewPort;
    return fmt::format("cloudflared tunnel --url http://127.0.0.1:{}", port);
}

bool AppState::hasExportedPack() const {
    const QuillmarkProject* project = selectedProject();
    return project != nullptr && !project->lastExportFolderPath.empty();
}

// Without an openURL seam, nothing is opened.
void AppState::openURL(const std::string& link) {
    if (services_.seams.openURL)
        services_.seams.openURL(link);
}

} // namespace quillmark
