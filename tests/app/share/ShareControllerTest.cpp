// "Share pack…" on the real model: the passcode and pack refusals, the Share
// folder written into the last pack, its preview served on 127.0.0.1 by the
// real server and stopped, the fall-back to the page on disk, the link
// actions and the reveals of the Share and export folders.

#include <filesystem>
#include <string>
#include <vector>

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "app/share/ShareController.h"
#include "model/ProjectPackRules.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/system/grants/Bookmarks.h"
#include "share/SharePreviewServerClient.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

// Status expected whenever the passcode passes but no pack can be reused. The refusal table uses
// it both for a project never exported and for one whose pack was deleted.
constexpr const char* exportFirst =
    "Export a pack first so Share can reuse the proofs. Masters stay on this computer.";

// Builds the file URL through QUrl::fromLocalFile, so spaces in pack names are encoded as QUrl
// encodes them.
std::string fileLink(const fs::path& file) {
    return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString().toStdString();
}

// The body of a GET of `path` from the server on `port`; empty when it does not answer 200.
std::string fetched(std::uint16_t port, const std::string& path) {
    const auto answer =
        test::exchange(port, {fmt::format("GET {} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\n\r\n", path, port)});
    // No answer or any status other than 200 gives an empty string, so comparing it with a
    // non-empty page on disk fails.
    if (!answer || !answer->starts_with("HTTP/1.1 200 OK"))
        return {};
    // The body begins after the blank line that ends the headers; the +4 skips the four bytes of
    // "\r\n\r\n".
    return answer->substr(answer->find("\r\n\r\n") + 4);
}

// Each test gets a fresh temporary home. The fixture records every URL handed to the open-URL seam
// in opened and every reveal in revealer, so side effects are checked without a browser or file
// manager.
class ShareControllerTest : public test::TempHomeTest {
  protected:
    // A pack folder with two proofs, as the export leaves it.
    fs::path makePack(const std::string& name) {
        const fs::path pack = temp.home() / "Exports" / name;
        // The proofs subfolder takes its name from folderName with a default project and library
        // locations, not from a hard-coded string.
        const fs::path proofs = pack / folderName(QuillmarkProject{}, PackFolder::proofs, LibraryLocations{});
        fs::create_directories(proofs);
        // Two proofs are written, which is why successful shares report "2 stills".
        for (const char* file : {"a.jpg", "b.jpg"}) {
            QImage picture(32, 24, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            // A failed JPEG write is reported here instead of surfacing later as a wrong still
            // count.
            EXPECT_TRUE(picture.save(QString::fromStdString((proofs / file).string()), "JPG"));
        }
        return pack;
    }

    QuillmarkProject projectWithPack(const std::string& artist, const fs::path& pack) {
        QuillmarkProject project = test::namedProject(artist);
        project.lastExportFolderPath = pack.string();
        return project;
    }

    // The projects are written as a stored library and then loaded by the harness, so the model
    // reads them the way it reads a saved library.
    AppState& start(const std::vector<QuillmarkProject>& projects, std::vector<std::uint16_t> ports = {}) {
        PersistedState stored;
        stored.projects = projects;
        test::writeLibrary(stored);
        AppServices services;
        services.seams.revealer = &revealer;
        services.seams.openURL = [this](const std::string& url) { opened.push_back(url); };
        services.seams.sharePreviewPorts =
            ports.empty() ? std::vector<std::uint16_t>{test::freePort(), test::freePort()} : ports;
        return harness.startLoaded(services);
    }

    // Presses "Share pack…" and waits until the share's end has been applied.
    void shareNow(AppState& model) {
        // share() returns before the work ends. Events are pumped until isSharing turns false, and
        // ASSERT ends the test if that never happens.
        model.share().share();
        ASSERT_TRUE(test::runEventsUntil([&] { return !model.share().isSharing(); }));
    }

    void setPasscode(AppState& model, const std::string& passcode) {
        // Only the passcode varies between tests; the seven-day expiry is fixed.
        model.share().setShareOptions({passcode, ShareExpiry::days7});
    }

    test::AppStateHarness harness;
    RecordingRevealer revealer;
    std::vector<std::string> opened;
};

TEST_F(ShareControllerTest, RefusalsLeaveNothingWrittenAndNothingOpened) {
    const fs::path pack = makePack("Gone");
    QuillmarkProject unexported = test::namedProject("Nova");
    QuillmarkProject deleted = projectWithPack("Gone", pack);
    // The project still records the pack path, but the folder is now gone.
    fs::remove_all(pack);
    AppState& model = start({unexported, deleted});

    // Each row selects a project, sets a passcode and shares. A bad passcode on the unexported
    // project yields the passcode message, not exportFirst, so the passcode is checked before the
    // pack.
    const struct {
        Uuid project;
        std::string passcode;
        std::string status;
    } cases[] = {
        {unexported.id, "ab c1", "Passcode must be letters and numbers."},
        {unexported.id, "abc!", "Passcode must be letters and numbers."},
        {unexported.id, "   ", exportFirst}, // spaces only: no gate, accepted
        {deleted.id, "abc1", exportFirst},   // the writer finds no pack
    };
    // State carries from row to row, so each row sets the selection and the passcode again.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.passcode);
        model.setSelectedProjectID(row.project);
        setPasscode(model, row.passcode);
        shareNow(model);
        EXPECT_EQ(model.statusMessage(), row.status);
    }
    // No row may open a browser or leave a preview server running.
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(model.share().state().shareServer);
    model.setSelectedProjectID(unexported.id);
    EXPECT_FALSE(model.share().hasExportedPack());
    // The project with the deleted pack keeps an empty share path because nothing was written.
    EXPECT_EQ(model.project(deleted.id)->lastShareFolderPath, "");
}

TEST_F(ShareControllerTest, AGatedShareIsWrittenServedOnLoopbackAndStoppedAtQuit) {
    const fs::path pack = makePack("Nova Pack");
    QuillmarkProject nova = projectWithPack("Nova", pack);
    AppState& model = start({nova});
    model.setSelectedProjectID(nova.id);
    EXPECT_TRUE(model.share().hasExportedPack());
    // Spaces around the passcode do not refuse it, unlike the inner space refused in the refusals
    // table.
    setPasscode(model, " Open5esame ");

    shareNow(model);
    EXPECT_EQ(model.statusMessage(), "Share folder ready. 2 stills.");
    // The Share folder is written inside the pack, and its path is recorded on the project.
    const fs::path share = pack / "Share";
    EXPECT_EQ(model.project(nova.id)->lastShareFolderPath, share.string());
    ASSERT_TRUE(model.share().state().shareServer);
    // The chosen port appears in the preview URL, the opened link and the tunnel command.
    const std::uint16_t port = model.share().state().sharePreviewPort;
    const std::string address = fmt::format("http://127.0.0.1:{}/", port);
    EXPECT_EQ(model.share().state().sharePreviewURL, address);
    EXPECT_EQ(opened, std::vector<std::string>{address});
    // The tunnel command points at the same loopback port and sets the Host header to the same
    // address.
    EXPECT_EQ(
        model.share().shareTunnelCommand(),
        fmt::format("cloudflared tunnel --url http://127.0.0.1:{0} --http-host-header 127.0.0.1:{0}", port));
    // The server answers with the index.html on disk, byte for byte.
    EXPECT_EQ(fetched(port, "/index.html"), readFileContents(share / "index.html"));
    EXPECT_EQ(readFileContents(share / "index.html").find("a.jpg"), std::string::npos)
        << "a gated page names no picture";

    model.share().copySharePreviewLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), address);
    EXPECT_EQ(model.statusMessage(), "Copied " + address);
    // With the server running, the page opens again, giving a second recorded URL.
    model.share().openSharePage();
    EXPECT_EQ(opened.size(), 2u);

    // The quit sequence's second step.
    model.stopAndJoinJobs();
    model.share().stopSharePreview();
    EXPECT_FALSE(model.share().state().shareServer);
    EXPECT_EQ(model.share().state().sharePreviewURL, std::nullopt);
    // With no server left, the command falls back to a fixed port rather than the one just closed.
    EXPECT_EQ(model.share().shareTunnelCommand(),
              "cloudflared tunnel --url http://127.0.0.1:8765 --http-host-header 127.0.0.1:8765");
    // RawClient throws when it cannot connect, so this shows the port was released.
    EXPECT_THROW(test::RawClient{port}, std::runtime_error) << "nothing listens any more";
    // The Share page stays reachable from disk.
    model.share().openSharePage();
    EXPECT_EQ(opened.back(), fileLink(share / "index.html"));
}

TEST_F(ShareControllerTest, TheTunnelCommandsHostIsServedAndNoOtherHost) {
    const fs::path pack = makePack("Tunnel");
    QuillmarkProject nova = projectWithPack("Nova", pack);
    AppState& model = start({nova});
    model.setSelectedProjectID(nova.id);
    // An empty passcode shares without a gate.
    setPasscode(model, "");
    shareNow(model);
    ASSERT_TRUE(model.share().state().shareServer);
    const std::uint16_t port = model.share().state().sharePreviewPort;

    // The tunnel sends whatever follows the flag as every request's Host.
    const std::string command = model.share().shareTunnelCommand();
    const std::string flag = " --http-host-header ";
    const auto at = command.find(flag);
    ASSERT_NE(at, std::string::npos) << command;
    const std::string tunnelHost =
        command.substr(at + flag.size(), command.find(' ', at + flag.size()) - at - flag.size());
    // The --url part must name the served loopback port.
    EXPECT_TRUE(command.starts_with(fmt::format("cloudflared tunnel --url http://127.0.0.1:{} ", port)))
        << command;

    // Only the exact host the tunnel sends is served. The bare tunnel name, a host that merely
    // starts with the right address and port, and the neighbouring port all get 404. Port 65535
    // uses 1 as its neighbour, so that row never repeats the served host.
    const struct {
        std::string host;
        bool served;
    } cases[] = {
        {tunnelHost, true},
        {"quiet-river.trycloudflare.com", false}, // what the tunnel forwards without the flag
        {fmt::format("127.0.0.1:{}.evil.example", port), false},
        {fmt::format("127.0.0.1:{}", port == 65535 ? 1 : port + 1), false},
    };
    const std::string page = readFileContents(pack / "Share" / "index.html");
    for (const auto& row : cases) {
        SCOPED_TRACE(row.host);
        const auto answer =
            test::exchange(port, {fmt::format("GET /index.html HTTP/1.1\r\nHost: {}\r\n\r\n", row.host)});
        // A refused host still gets an answer, a 404, rather than a closed connection.
        ASSERT_TRUE(answer);
        if (row.served) {
            EXPECT_TRUE(answer->starts_with("HTTP/1.1 200 OK"));
            EXPECT_EQ(answer->substr(answer->find("\r\n\r\n") + 4), page);
        } else {
            EXPECT_TRUE(answer->starts_with("HTTP/1.1 404 Not Found")) << *answer;
        }
    }
}

TEST_F(ShareControllerTest, TwoSharesLeaveOneServerServingTheSecondFolder) {
    const fs::path first = makePack("First");
    const fs::path second = makePack("Second");
    QuillmarkProject a = projectWithPack("First", first);
    QuillmarkProject b = projectWithPack("Second", second);
    AppState& model = start({a, b});
    setPasscode(model, "");

    model.setSelectedProjectID(a.id);
    shareNow(model);
    // The first share leaves a server running.
    const SharePreviewServer* older = model.share().state().shareServer.get();
    ASSERT_TRUE(older != nullptr);
    model.setSelectedProjectID(b.id);
    shareNow(model);
    ASSERT_TRUE(model.share().state().shareServer);
    const std::uint16_t port = model.share().state().sharePreviewPort;

    EXPECT_EQ(opened.size(), 2u) << "the browser opens once per share";
    // The running server serves the second pack's page.
    EXPECT_EQ(fetched(port, "/index.html"), readFileContents(second / "Share" / "index.html"));
    // The two pages differ, so the fetch above tells which folder is served.
    EXPECT_NE(readFileContents(second / "Share" / "index.html"),
              readFileContents(first / "Share" / "index.html"));
    // Each project keeps its own Share path after the other project's share.
    EXPECT_EQ(model.project(a.id)->lastShareFolderPath, (first / "Share").string());
    EXPECT_EQ(model.project(b.id)->lastShareFolderPath, (second / "Share").string());
}

TEST_F(ShareControllerTest, WithEveryPortTakenTheLinkIsThePageOnDisk) {
    const fs::path pack = makePack("Busy");
    QuillmarkProject nova = projectWithPack("Nova", pack);
    // Holding the port for the whole test makes the only offered port busy.
    const test::PortHolder busy(test::freePort());
    AppState& model = start({nova}, {busy.port()});
    model.setSelectedProjectID(nova.id);

    shareNow(model);
    // The folder is still written, with the same status as a served share.
    EXPECT_EQ(model.statusMessage(), "Share folder ready. 2 stills.");
    const std::string page = fileLink(pack / "Share" / "index.html");
    EXPECT_FALSE(model.share().state().shareServer);
    // With no server, the preview URL and the opened link both become the file URL of the page.
    EXPECT_EQ(model.share().state().sharePreviewURL, page);
    EXPECT_EQ(opened, std::vector<std::string>{page});
    EXPECT_EQ(model.share().shareTunnelCommand(),
              "cloudflared tunnel --url http://127.0.0.1:8765 --http-host-header 127.0.0.1:8765");
    model.share().copySharePreviewLink();
    EXPECT_EQ(model.statusMessage(), "Copied " + page);
}

TEST_F(ShareControllerTest, AGatedShareIsSealedOffTheMainThreadAndASecondPressIsIgnored) {
    const fs::path pack = makePack("Sealed");
    QuillmarkProject nova = projectWithPack("Nova", pack);
    QuillmarkProject other = projectWithPack("Other", makePack("Other Pack"));
    AppState& model = start({nova, other});
    model.setSelectedProjectID(nova.id);
    // A passcode gates the share, so sealing keeps the share running long enough to be observed in
    // progress.
    setPasscode(model, "Open5esame");
    // Clearing the status makes any early report visible.
    model.setStatus("");

    model.share().share();
    // The key derivation alone takes far longer than this turn of the loop.
    EXPECT_TRUE(model.share().isSharing());
    EXPECT_EQ(model.statusMessage(), "") << "nothing is reported before the folder is written";
    EXPECT_EQ(model.project(nova.id)->lastShareFolderPath, "");
    // The selection moves and the button is pressed again while it runs.
    model.setSelectedProjectID(other.id);
    // This press comes while the first share runs, with another project selected.
    model.share().share();
    ASSERT_TRUE(test::runEventsUntil([&] { return !model.share().isSharing(); }));
    // Drains events still queued after sharing ends, so any late effect of the second press would
    // show in the checks below.
    test::runPendingEvents();

    EXPECT_EQ(model.statusMessage(), "Share folder ready. 2 stills.");
    EXPECT_EQ(model.project(nova.id)->lastShareFolderPath, (pack / "Share").string())
        << "recorded on the project the share was started for";
    // The other project gets no Share path, and its pack gets no Share folder.
    EXPECT_EQ(model.project(other.id)->lastShareFolderPath, "");
    EXPECT_FALSE(fs::exists(fs::path(model.project(other.id)->lastExportFolderPath) / "Share"))
        << "the second press wrote nothing";
    // A single browser opening means only one share completed.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ShareControllerTest, LinkActionsWithoutAShareAskForOne) {
    AppState& model = start({test::namedProject("Nova")});
    EXPECT_EQ(model.share().shareIndexURL(), std::nullopt);
    model.share().copySharePreviewLink();
    EXPECT_EQ(model.statusMessage(), "Write the Share folder first.");
    // Clearing the status shows the next message comes from openSharePage.
    model.setStatus("");
    model.share().openSharePage();
    EXPECT_EQ(model.statusMessage(), "Write the Share folder first.");
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(model.share().hasExportedPack());
}

TEST_F(ShareControllerTest, RevealingAMissingShareFolderMarksTheProjectUntilItExists) {
    const fs::path pack = makePack("Nova Pack");
    QuillmarkProject nova = projectWithPack("Nova", pack);
    QuillmarkProject bare = test::namedProject("Bare");
    AppState& model = start({nova, bare});

    model.setSelectedProjectID(bare.id);
    // A project with no export gets the generic message, which is also stored as its lastError.
    model.share().revealShareFolder();
    EXPECT_EQ(model.statusMessage(), "Write the Share folder first.");
    EXPECT_EQ(model.project(bare.id)->lastError, "Write the Share folder first.");

    model.setSelectedProjectID(nova.id);
    // A project with a pack but no Share folder gets a message naming the Share pack action.
    model.share().revealShareFolder();
    const std::string notYet = "No Share folder yet. Share pack… writes one inside this pack.";
    EXPECT_EQ(model.statusMessage(), notYet);
    EXPECT_EQ(model.project(nova.id)->lastError, notYet);
    // Neither failure opens a reveal window.
    EXPECT_TRUE(revealer.windows.empty());

    fs::create_directories(pack / "Share");
    // Once the folder exists, revealing clears lastError and records one window holding only the
    // Share folder.
    model.share().revealShareFolder(model.project(nova.id));
    EXPECT_EQ(model.project(nova.id)->lastError, std::nullopt);
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{pack / "Share"});
}

TEST_F(ShareControllerTest, RevealingTheExportFolderByPathOrGrant) {
    const fs::path pack = makePack("Nova Pack");
    const fs::path chosen = temp.home() / "Chosen";
    fs::create_directories(chosen);
    QuillmarkProject byPath = projectWithPack("Path", pack);
    // Its export path names a folder that was never created.
    QuillmarkProject gonePath = projectWithPack("Gone", temp.home() / "nowhere");
    QuillmarkProject byGrant = test::namedProject("Grant");
    // This project has no export path, only an output bookmark to the chosen folder.
    byGrant.outputBookmark = makeBookmark(chosen);
    AppState& model = start({byPath, gonePath, byGrant});

    model.folders().revealExportFolder(model.project(byPath.id));
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{pack});

    model.folders().revealExportFolder(model.project(gonePath.id));
    EXPECT_EQ(model.statusMessage(), "That export folder is no longer on disk.");

    // The bookmark resolves to the chosen folder, which becomes the second window.
    model.folders().revealExportFolder(model.project(byGrant.id));
    ASSERT_EQ(revealer.windows.size(), 2u);
    EXPECT_EQ(revealer.windows[1], std::vector<fs::path>{chosen});

    fs::remove_all(chosen);
    // With the bookmarked folder gone, the grant gives the same message as a missing path, and no
    // window opens.
    model.folders().revealExportFolder(model.project(byGrant.id));
    EXPECT_EQ(model.statusMessage(), "That export folder is no longer on disk.");
    EXPECT_EQ(revealer.windows.size(), 2u);
}

} // namespace
} // namespace quillmark
