#pragma once

// The window on a real model with the Desk's stage, its players made on the
// fake media player (each new one is `fake`), the window's key monitors, and
// a real ffmpeg master with a real grant for projects that need one.

#include <filesystem>
#include <memory>

#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateTestAccess.h"
#include "support/FakeMediaBackend.h"
#include "support/MediaFixtures.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/shell/ContentViewFixture.h"
#include "ui/shell/DeskView.h"
#include "ui/shell/KeyMonitor.h"
#include "ui/shell/MasterPlayer.h"
#include "ui/shell/MasterStage.h"

namespace quillmark::test {

class StageTest : public ContentViewTest {
  protected:
    void SetUp() override {
        ContentViewTest::SetUp();
        stageLinks.keys = &keys;
        stageLinks.makeController = [this] {
            auto backend = std::make_unique<FakeMediaBackend>();
            fake = backend.get();
            return std::make_unique<ClipPlayerController>(
                std::move(backend),
                [](const std::filesystem::path&, std::stop_token) { return std::optional<bool>(true); },
                [](const std::filesystem::path&) {
                    return std::string("This file is shorter than it says.");
                });
        };
    }

    // A 4-s 320x180 H.264 master made once per test, and a project on it
    // with a 20-s stored length.
    QuillmarkProject masteredProject(const std::string& artist) {
        if (master.empty())
            master = makeMedia(temp.home(), "master.mp4",
                               args({testPicture(4, 320, 180), {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
        QuillmarkProject project = namedProject(artist);
        project.sourceBookmark = makeBookmark(master);
        project.sourceDisplayName = "master.mp4";
        project.sourceWidth = 320;
        project.sourceHeight = 180;
        project.sourceDuration = 20;
        return project;
    }

    MasterStage& stage() {
        auto* desk = qobject_cast<DeskView*>(content().sectionContent());
        EXPECT_NE(desk, nullptr);
        return *desk->stage();
    }

    // Makes the selected master readable as its preparation would, and
    // waits until the stage plays it.
    MasterPlayer* waitForPlayer() {
        runPendingEvents();
        AppStateTestAccess::master(model()).resolvedPreviewURL = master;
        AppStateTestAccess::master(model()).masterPrepareActive = false;
        emit model().master().changed();
        if (!runEventsUntil([&] { return stage().player() != nullptr; }))
            return nullptr;
        runPendingEvents();
        return stage().player();
    }

    KeyMonitors keys;
    FakeMediaBackend* fake = nullptr;
    std::filesystem::path master;
};

} // namespace quillmark::test
