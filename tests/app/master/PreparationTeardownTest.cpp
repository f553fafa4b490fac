#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/intake/IntakeFixture.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::IntakeTest;

bool hasPartialProxy(const fs::path& proxies) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(proxies, error))
        if (entry.path().filename().string().find(".partial") != std::string::npos)
            return true;
    return false;
}

bool hasProxy(const fs::path& proxies) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(proxies, error))
        if (entry.path().extension() == ".mp4")
            return true;
    return false;
}

// The model goes while its VP9 master is being encoded again: the workers
// that wait for the preparation are joined, the preparation is told to stop
// because no one waits any more, and it takes its partial proxy with it.
TEST_F(IntakeTest, DestroyingTheModelMidPreparationStopsItAndLeavesNoProxy) {
    QM_REQUIRE_FFMPEG();
    const fs::path master = test::makeMedia(media, "long.webm",
                                            test::args({test::testPicture(30, 320, 240, 25),
                                                        {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p",
                                                         "-deadline", "realtime", "-cpu-used", "8"}}));
    AppState& state = start();
    const fs::path proxies = state.cacheFolder() / "Proxies";
    state.addEmptyProject();
    state.master().attachMaster(master, makeBookmark(master));
    ASSERT_TRUE(test::runEventsUntil([&] { return hasPartialProxy(proxies); }, 60s));

    harness.model.reset();

    // The preparation's own worker ends on its own once it sees the stop:
    // either it removed the partial file, or it finished it as a proxy.
    ASSERT_TRUE(test::runEventsUntil([&] { return !hasPartialProxy(proxies); }, 60s));
    EXPECT_FALSE(hasProxy(proxies));
}

// The first quit step stops the master's work as well: when it returns, the
// preview task and the attach follow-up have ended, and the preparation
// they waited for stops without leaving a proxy.
TEST_F(IntakeTest, QuittingMidPreparationStopsTheMastersWork) {
    QM_REQUIRE_FFMPEG();
    const fs::path master = test::makeMedia(media, "long.webm",
                                            test::args({test::testPicture(30, 320, 240, 25),
                                                        {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p",
                                                         "-deadline", "realtime", "-cpu-used", "8"}}));
    AppState& state = start();
    const fs::path proxies = state.cacheFolder() / "Proxies";
    state.addEmptyProject();
    state.master().attachMaster(master, makeBookmark(master));
    ASSERT_TRUE(test::runEventsUntil([&] { return hasPartialProxy(proxies); }, 60s));

    state.stopAndJoinJobs();
    const MasterTasks& tasks = AppStateTestAccess::masterTasks(state);
    EXPECT_FALSE(tasks.readablePreviewTask.isActive());
    EXPECT_EQ(tasks.attachTasks.runningCount(), 0u);
    ASSERT_TRUE(test::runEventsUntil([&] { return !hasPartialProxy(proxies); }, 60s));
    EXPECT_FALSE(hasProxy(proxies));
    EXPECT_FALSE(state.master().state().resolvedPreviewURL.has_value());
}

} // namespace
} // namespace quillmark
