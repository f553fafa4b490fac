#pragma once

// A whole application in a temporary home: the real model, window and
// single-instance socket (under a private name), with scripted file panels,
// a recording file manager and a hand-driven clock. Quitting records that
// the event loop would end instead of ending it.

#include <filesystem>
#include <memory>

#include "support/EventLoop.h"
#include "support/FakeFileDialogs.h"
#include "support/ManualClock.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"
#include "ui/shell/QuillmarkApp.h"

namespace quillmark::test {

class AppTest : public TempHomeTest {
  protected:
    QuillmarkAppOptions options() {
        QuillmarkAppOptions options;
        options.serverName = QString::fromStdString((temp.home() / "quillmark.socket").string());
        options.dialogs = &dialogs;
        options.revealer = &revealer;
        options.clock = &clock;
        options.watchQuitSignals = false;
        options.exitEventLoop = [this] { ++loopExits; };
        return options;
    }

    QuillmarkApp& launch(QuillmarkAppOptions options) {
        app = std::make_unique<QuillmarkApp>(std::move(options));
        app->start({});
        return *app;
    }

    QuillmarkApp& launchLoaded() {
        QuillmarkApp& started = launch(options());
        EXPECT_TRUE(runEventsUntil([&] { return started.model().libraryFile().libraryLoaded; }));
        return started;
    }

    void TearDown() override {
        // The model's workers end before the temporary home goes.
        app.reset();
    }

    ManualClock clock;
    FakeFileDialogs dialogs;
    RecordingRevealer revealer;
    int loopExits = 0;
    std::unique_ptr<QuillmarkApp> app;
};

} // namespace quillmark::test
