#include "support/AppStateHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/foundation/AtomicFile.h"
#include "support/AppStateTestAccess.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

namespace quillmark::test {

namespace fs = std::filesystem;

AppState& AppStateHarness::start(AppServices services) {
    services.seams.clock = &clock;
    services.seams.dialogs = &dialogs;
    model = std::make_unique<AppState>(std::move(services));
    return *model;
}

AppState& AppStateHarness::startLoaded(AppServices services) {
    start(std::move(services));
    EXPECT_TRUE(waitLoaded());
    return *model;
}

bool AppStateHarness::waitLoaded() {
    if (!runEventsUntil([&] { return model->libraryFile().libraryLoaded; }))
        return false;
    // What applying the load saved is on disk too.
    waitForWrites();
    return true;
}

bool AppStateHarness::waitForSaveSleeper() {
    // The clock counts only sleepers that were not asked to stop, so a save
    // that was just replaced does not count.
    return clock.waitForSleepers(1);
}

void AppStateHarness::runDebouncedSave() {
    ASSERT_TRUE(waitForSaveSleeper());
    clock.advance(std::chrono::milliseconds(350));
    ASSERT_TRUE(runEventsUntil([&] { return !AppStateTestAccess::tasks(*model).saveTask.isActive(); }));
    waitForWrites();
}

void AppStateHarness::waitForWrites() {
    AppStateTestAccess::flushWrites(*model);
    // A failed write reports itself through the event queue.
    QCoreApplication::sendPostedEvents();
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
