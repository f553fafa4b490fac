#pragma once

// The export and share sheets over a real model in a temporary home: a
// window their presenter shows them over, a pack on disk as an export leaves
// it, the preview server on loopback ports of the test's own, and the links
// the model asks the desktop to open.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QTcpServer>
#include <QUrl>
#include <QWidget>

#include "app/AppState.h"
#include "model/ProjectPackRules.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"
#include "ui/kit/StudioAppearance.h"

namespace quillmark::test {

class DeliverySheetsTest : public TempHomeTest {
  protected:
    // Stores the projects (the first is selected) and starts the model.
    AppState& start(std::vector<QuillmarkProject> projects) {
        PersistedState stored;
        stored.projects = std::move(projects);
        writeLibrary(stored);
        AppServices services;
        services.seams.revealer = &revealer;
        services.seams.openURL = [this](const std::string& url) { opened.push_back(url); };
        services.seams.sharePreviewPorts = {freeLoopbackPort(), freeLoopbackPort()};
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        return harness.startLoaded(services);
    }

    AppState& model() { return *harness.model; }

    // A pack folder with `stills` proofs, as the export leaves it.
    std::filesystem::path makePack(const std::string& name, int stills = 2) {
        const std::filesystem::path pack = temp.home() / "Exports" / name;
        const std::filesystem::path proofs =
            pack / folderName(QuillmarkProject{}, PackFolder::proofs, LibraryLocations{});
        std::filesystem::create_directories(proofs);
        for (int index = 0; index < stills; ++index) {
            QImage picture(32, 24, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(
                QString::fromStdString((proofs / ("still-" + std::to_string(index) + ".jpg")).string()),
                "JPG");
        }
        return pack;
    }

    // A port nothing listens on now.
    static std::uint16_t freeLoopbackPort() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // Drag data naming these files.
    static std::unique_ptr<QMimeData> filesData(const std::vector<std::filesystem::path>& files) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const auto& file : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
        data->setUrls(urls);
        return data;
    }

    void TearDown() override {
        window.reset();
        harness.model.reset();
    }

    RecordingRevealer revealer;
    AppStateHarness harness;
    std::vector<std::string> opened;
    std::unique_ptr<QWidget> window;
};

} // namespace quillmark::test
