#pragma once

#include <filesystem>
#include <memory>

#include "app/AppState.h"
#include "app/library/LibraryFile.h"
#include "support/FakeFileDialogs.h"
#include "support/ManualClock.h"

namespace quillmark::test {

// A real application model in the test's home, with a hand-driven clock for
// the debounced save and scripted file panels.
class AppStateHarness {
  public:
    ManualClock clock;
    FakeFileDialogs dialogs;
    std::unique_ptr<AppState> model;

    // Makes the model (which starts the library load); `services` may add
    // seams, the clock and the panels are filled in.
    AppState& start(AppServices services = {});

    // Makes the model and runs the event loop until its library load is applied.
    AppState& startLoaded(AppServices services = {});

    // Runs the event loop until the load is applied.
    bool waitLoaded();

    // Waits until the newest debounced save sleeps on the clock.
    bool waitForSaveSleeper();

    // Lets the pending debounced save run and waits until it was written.
    void runDebouncedSave();

    // Waits until the save worker has written every save handed to it, and
    // applies the failure it reported, if any.
    void waitForWrites();
};

// Writes a library file with these contents (at the library's own place
// unless a path is given); returns the path.
std::filesystem::path writeLibrary(const PersistedState& state,
                                   const std::filesystem::path& file = libraryFileURL());

// A project with an artist name, for telling projects apart.
QuillmarkProject namedProject(const std::string& artist);

// The library file's decoded contents without repairs; fails the test when unreadable.
PersistedState readLibrary(const std::filesystem::path& file = libraryFileURL());

} // namespace quillmark::test
