#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QUrl>

#include "BuildInfo.h"
#include "analysis/frames/LocalMediaTagger.h"
#include "analysis/frames/StillRanking.h"
#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/drops/OpenedFiles.h"
#include "export/MediaExporter.h"
#include "log/StudioLog.h"
#include "platform/system/DesktopFileRevealer.h"
#include "social/SocialVersionWriter.h"
#include "stills/OpenAIKeyStore.h"
#include "ui/panels/QtFileDialogs.h"
#include "ui/sheets/TextPrompt.h"
#include "ui/shell/DropTarget.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/SingleInstance.h"
#include "ui/shell/StudioAppearance.h"

namespace {

// The files named on the command line (as the file manager passes them).
std::vector<std::filesystem::path> launchFiles() {
    const QStringList arguments = QCoreApplication::arguments();
    std::vector<std::string> texts;
    for (qsizetype index = 1; index < arguments.size(); ++index)
        texts.push_back(arguments[index].toStdString());
    std::error_code ignored;
    return quillmark::openedFileURLs(texts, std::filesystem::current_path(ignored));
}

} // namespace

int main(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "Quillmark " << quillmark::build::versionText << '\n';
            return 0;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("Quillmark");
    QApplication::setOrganizationName("Quillmark");
    QApplication::setApplicationVersion(quillmark::build::versionText);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quillmark.svg")));
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmark"));

    const auto files = launchFiles();
    quillmark::SingleInstance instance;
    if (instance.handOff(files))
        return 0;
    if (!instance.listen())
        std::cerr << "Quillmark: later launches cannot hand their files to this window.\n";

    quillmark::MainWindow window;
    quillmark::DesktopFileRevealer revealer;
    quillmark::QtFileDialogs dialogs(&window);
    quillmark::AppServices services;
    services.seams.revealer = &revealer;
    services.seams.dialogs = &dialogs;
    services.seams.openURL = [](const std::string& url) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
    };
    services.seams.promptForText = [&window](const std::string& title, const std::string& message) {
        return quillmark::promptForText(title, message, &window);
    };
    services.engines.rankFrames = [](std::vector<quillmark::CandidateFrame> frames) {
        return quillmark::rankFrames(std::move(frames));
    };
    services.engines.thumbnailPass = [](quillmark::AppState& state, const quillmark::Uuid& projectID,
                                        std::vector<quillmark::ThumbnailPassEntry> entries) {
        state.refreshStaleThumbnails(std::move(entries), projectID);
    };
    services.engines.cachedMotionClip =
        [](const std::filesystem::path& master, const quillmark::Uuid& motionID, double start,
           double duration, const std::optional<std::filesystem::path>& folder, std::stop_token stop) {
            return quillmark::MediaExporter::cachedMotionClip(master, motionID, start, duration, folder,
                                                              std::move(stop));
        };
    services.engines.writeSocialVersion = quillmark::SocialComposer::writeSocialVersion;
    services.engines.expressionScan = [](quillmark::AppState& state, const quillmark::Uuid& projectID) {
        state.runExpressionScan(projectID);
    };
    services.engines.restorePreview = [](quillmark::AppState& state, const std::vector<std::uint8_t>& grant) {
        state.resolvePreviewAccess(grant);
    };
    // The diagnostics show the stored key masked; a keyring that refuses the
    // read (already in the failure log) shows as no key.
    services.engines.maskedImageEditKey = []() -> std::optional<std::string> {
        try {
            if (const auto key = quillmark::OpenAIKeyStore::loadKey())
                return quillmark::OpenAIKeyStore::maskedKey(*key);
        } catch (const quillmark::OpenAIKeyStoreError&) {
        }
        return std::nullopt;
    };
    services.engines.applyApplicationAppearance = [](bool dark) { quillmark::applyStudioAppearance(dark); };
    // What this build does not do yet is said once, so a missing step is
    // not mistaken for a failure.
    for (const std::string& name : quillmark::missingEngines(services.engines))
        quillmark::StudioLog::appendToFile(quillmark::StudioLog::formatLine(
            "startup", "", "", 0, fmt::format("The engine function {} is not available in this build.", name),
            ""));
    quillmark::AppState model(services);

    quillmark::DropTarget drops(model);
    drops.attach(window);

    // Files opened with a later launch arrive like a drop, and bring the window forward.
    QObject::connect(&instance, &quillmark::SingleInstance::filesReceived, &model,
                     [&model, &window](std::vector<std::filesystem::path> opened) {
                         if (!opened.empty())
                             model.handleDrop(opened);
                         window.show();
                         window.raise();
                         window.activateWindow();
                     });

    // Files opened with this launch wait for the saved projects, so they go
    // to the project the library selects. The load is applied from the event
    // loop, so it cannot have happened before this connection.
    if (!files.empty())
        QObject::connect(&model, &quillmark::AppState::libraryLoaded, &model,
                         [&model, files] { model.handleDrop(files); });

    // At quit the library is saved once more and written before the process ends.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &model,
                     [&model] { model.saveAndFlush(); });

    window.show();
    const int status = QApplication::exec();
    quillmark::LocalMediaTagger::waitForTagTasks();
    return status;
}
