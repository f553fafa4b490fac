// (d) "Share pack…" from the share sheet on a pack of 240 stills with a
// passcode: the key derivation and the sealing of every picture run on a
// worker while a 1-ms heartbeat watches the GUI thread. Prints the time the
// press itself took on the GUI thread, the share's wall time, the longest
// stall while it ran, and whether a second press during the run was ignored.

#include "DeskScenarios.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include "GuiHeartbeat.h"
#include "ToolRun.h"
#include "app/AppState.h"
#include "app/library/LibraryFile.h"
#include "app/share/ShareController.h"
#include "model/ProjectPackRules.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/sheets/ShareSheet.h"

namespace quillmark::bench {
namespace {

namespace fs = std::filesystem;

constexpr int stillCount = 240;

// Proofs as an export leaves them: 1600-px JPEGs of varied content.
fs::path makePack(const fs::path& work) {
    const fs::path pack = work / "Exports" / "Nova Lights";
    const fs::path proofs = pack / folderName(QuillmarkProject{}, PackFolder::proofs, LibraryLocations{});
    fs::create_directories(proofs);
    for (int index = 0; index < stillCount; ++index) {
        QImage picture(1600, 1067, QImage::Format_RGB32);
        QPainter painter(&picture);
        QLinearGradient shade(0, 0, 1600, 1067);
        shade.setColorAt(0, QColor::fromHsv((index * 37) % 360, 160, 220));
        shade.setColorAt(1, QColor::fromHsv((index * 53 + 120) % 360, 200, 60));
        painter.fillRect(picture.rect(), shade);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 120));
        painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(index + 1));
        painter.end();
        picture.save(QString::fromStdString((proofs / fmt::format("still-{:03}.jpg", index + 1)).string()),
                     "JPG", 88);
    }
    return pack;
}

void writeLibrary(const fs::path& pack) {
    PersistedState state;
    QuillmarkProject project;
    project.artist = "Nova Lights";
    project.song = "Night Drive";
    project.lastExportFolderPath = pack.string();
    state.projects.push_back(project);
    const fs::path file = libraryFileURL();
    fs::create_directories(file.parent_path());
    std::ofstream(file) << encodeLibrary(state);
}

} // namespace

int runSharePack() {
    const fs::path work = makeWorkFolder();
    isolateUserFolders(work);
    const fs::path pack = makePack(work);
    writeLibrary(pack);

    AppServices services;
    // The preview would open in a browser; here it is only noted.
    services.seams.openURL = [](const std::string&) {};
    AppState state(std::move(services));
    runEventsUntil([&] { return state.libraryFile().libraryLoaded; }, "the library load");
    state.setSelectedProjectID(state.projects().front().id);
    state.share().setShareOptions({"Open5esame", ShareExpiry::days7});

    ShareSheet sheet(state);
    sheet.show();
    runEventsUntil([&] { return sheet.isVisible(); }, "the share sheet");

    GuiHeartbeat heartbeat;
    heartbeat.start();
    QElapsedTimer clock;
    clock.start();
    sheet.shareButton()->click();
    const double pressMs = clock.nsecsElapsed() / 1e6;
    const bool runsOnWorker = state.share().isSharing();
    // A second press while the first share runs.
    const std::string before = state.statusMessage();
    sheet.shareButton()->click();
    const bool secondIgnored = state.share().isSharing() && state.statusMessage() == before;
    runEventsUntil([&] { return !state.share().isSharing(); }, "the share", 600);
    const double shareMs = clock.nsecsElapsed() / 1e6;
    heartbeat.stop();
    state.share().stopSharePreview();

    fmt::print("(d) Share pack… on {} stills with a passcode\n", stillCount);
    fmt::print("    status: {}\n", state.statusMessage());
    fmt::print("    press on the GUI thread {:.2f} ms; key derivation and sealing on a worker: {}\n", pressMs,
               runsOnWorker ? "yes" : "NO");
    fmt::print("    second press while it ran ignored: {}\n", secondIgnored ? "yes" : "NO");
    fmt::print("    share wall time {:.0f} ms\n", shareMs);
    fmt::print(
        "    longest GUI stall {:.2f} ms (own work {:.2f} ms, waiting for a core {:.2f} ms); goal 16 ms\n",
        heartbeat.longestStallMs(), heartbeat.longestStallRunMs(), heartbeat.longestStallWaitMs());
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return runsOnWorker && secondIgnored ? 0 : 1;
}

} // namespace quillmark::bench
