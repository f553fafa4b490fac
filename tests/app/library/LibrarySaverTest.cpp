/*
 * Tests LibrarySaver, which writes library text or an encoded PersistedState into a folder and
 * reports each failed write through its callback. flush waits for queued saves to finish before
 * the checks read the disk. The last test checks that an AppState destroyed with a debounced save
 * pending still writes it.
 */
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/library/LibrarySaver.h"
#include "platform/foundation/AtomicFile.h"
#include "support/AppStateHarness.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;

class LibrarySaverTest : public test::TempHomeTest {};

TEST_F(LibrarySaverTest, WritesTheNewestTextAndReportsAFailedWriteWithItsCause) {
    std::mutex mutex;
    std::vector<std::string> failures;
    // A mutex guards the reasons because the saver's worker may call the callback.
    LibrarySaver saver([&](const std::string& reason) {
        std::lock_guard lock(mutex);
        failures.push_back(reason);
    });
    const fs::path folder = temp.home() / "library";
    saver.save(folder, "{\"first\": 1}");
    // Both saves are queued before flush, and the file ends up holding the second text.
    saver.save(folder, "{\"second\": 2}");
    saver.flush();
    EXPECT_EQ(readFileContents(folder / "projects.json"), "{\"second\": 2}");

    // A folder whose parent is a regular file cannot be made.
    const fs::path blocked = test::writeTextFile(temp.home() / "plain-file", "x") / "library";
    saver.save(blocked, "{}");
    saver.flush();
    // The first folder's saves succeeded, so exactly one failure is expected, and its reason must
    // not be empty.
    std::lock_guard lock(mutex);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].empty());
}

TEST_F(LibrarySaverTest, ALibraryHandedOverIsEncodedByTheWorkerAsTheMainThreadWould) {
    LibrarySaver saver([](const std::string& reason) { ADD_FAILURE() << reason; });
    PersistedState state;
    for (const char* artist : {"Nova Lights", "Ada & Sam"})
        state.projects.push_back(test::namedProject(artist));
    const fs::path folder = temp.home() / "library";
    // When handed a PersistedState rather than text, the worker encodes it. The result must match
    // encodeLibrary run on this thread.
    saver.save(folder, state);
    saver.flush();
    EXPECT_EQ(readFileContents(folder / "projects.json"), encodeLibrary(state));
}

TEST_F(LibrarySaverTest, AModelThatGoesWithAnEditWaitingForItsDebouncedSaveWritesIt) {
    test::AppStateHarness harness;
    AppState& model = harness.startLoaded();
    model.addEmptyProject();
    model.updateSelectedProject([](QuillmarkProject& project) { project.song = "kept at quit"; });
    // Resetting the model destroys AppState while the edit's debounced save is still waiting. The
    // edit must still reach the library on disk.
    harness.model.reset();
    EXPECT_EQ(test::readLibrary().projects.at(0).song, "kept at quit");
}

} // namespace
} // namespace quillmark
