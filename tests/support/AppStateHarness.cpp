#include "support/AppStateHarness.h"

#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

namespace quillmark::test {

namespace fs = std::filesystem;

AppState& AppStateHarness::start(AppServices services) {
    services.clock = &clock;
    services.dialogs = &dialogs;
    model = std::make_unique<AppState>(std::move(services));
    return *model;
}

AppState& AppStateHarness::startLoaded(AppServices services) {
    start(std::move(services));
    EXPECT_TRUE(waitLoaded());
    return *model;
}

bool AppStateHarness::waitLoaded() {
    return runEventsUntil([&] { return model->libraryFile.libraryLoaded; });
}

bool AppStateHarness::waitForSaveSleeper() {
    // A replaced save wakes at once on its stop request; give it that moment.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return clock.waitForSleepers(1);
}

void AppStateHarness::runDebouncedSave() {
    ASSERT_TRUE(waitForSaveSleeper());
    clock.advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(runEventsUntil([&] { return !model->tasks.saveTask.isActive(); }));
}

fs::path writeLibrary(const PersistedState& state, const fs::path& file) {
    return writeTextFile(file, encodeLibrary(state));
}

QuillmarkProject namedProject(const std::string& artist) {
    QuillmarkProject project;
    project.artist = artist;
    return project;
}

PersistedState readLibrary(const fs::path& file) {
    PersistedState state;
    try {
        state = Json::parse(readFileContents(file)).get<PersistedState>();
    } catch (const std::exception& error) {
        ADD_FAILURE() << "unreadable library " << file << ": " << error.what();
    }
    return state;
}

} // namespace quillmark::test
