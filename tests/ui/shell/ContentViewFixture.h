#pragma once

// The main window's content over a real model in a temporary home, with
// helpers to store projects and to drag files over a region.

#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include "app/AppState.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/MainWindow.h"

namespace quillmark::test {

class ContentViewTest : public TempHomeTest {
  protected:
    // Stores the projects (the first is selected) and opens the window on them.
    ContentView& open(std::vector<QuillmarkProject> projects = {}) {
        PersistedState stored;
        stored.projects = std::move(projects);
        writeLibrary(stored);
        AppServices services;
        services.seams.revealer = &revealer;
        services.engines.applyApplicationAppearance = [](bool dark) { applyStudioAppearance(dark); };
        harness.startLoaded(services);
        window = std::make_unique<MainWindow>();
        window->setContent(model(), stageLinks);
        window->show();
        runPendingEvents();
        return *window->content();
    }

    AppState& model() { return *harness.model; }
    ContentView& content() { return *window->content(); }

    static QuillmarkProject withMaster(QuillmarkProject project) {
        project.sourceBookmark = std::vector<std::uint8_t>{1, 2, 3};
        project.sourceDisplayName = "master.mp4";
        return project;
    }

    // A drag of files entering `region` (true when accepted), or leaving it.
    bool dragEnter(QWidget& region, const std::vector<std::filesystem::path>& files) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const auto& file : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
        data->setUrls(urls);
        dragData.reset(data);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&region, &enter);
        return enter.isAccepted();
    }
    void dragLeave(QWidget& region) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(&region, &leave);
    }
    void drop(QWidget& region) {
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, dragData.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&region, &dropped);
    }

    void TearDown() override {
        window.reset();
        harness.model.reset();
    }

    RecordingRevealer revealer;
    // What the window hands the Desk's stage (key monitors, the player's maker).
    StageLinks stageLinks;
    AppStateHarness harness;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QMimeData> dragData;
};

} // namespace quillmark::test
