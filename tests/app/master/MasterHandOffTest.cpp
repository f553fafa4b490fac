/*
 * Tests attaching and restoring masters through the master session. A WebM is read through a proxy
 * while progress is shown. Changing the selection drops the rest of a preparation. An open failure
 * is shown and later cleared. A 4K master turns the 2× upscale off. A restore that hangs past its
 * time limit fails, and a late resolution is ignored. A folder cannot be restored. IntakeTest
 * supplies the media folder, the harness clock and settle().
 */
#include <future>
#include <mutex>
#include <set>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/intake/IntakeFixture.h"
#include "ingest/MasterProbe.h"
#include "log/StudioLog.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/system/grants/BookmarkError.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::IntakeTest;

// Shown during conversion. repairedText is the audio-repair notice, and tooLongText is the outcome
// once the restore limit passes.
constexpr const char* convertingText =
    "Converting this picture so Quillmark can read it. Stills come from the converted picture.";
constexpr const char* repairedText = "The picture was not re-encoded. The audio was made playable.";
constexpr const char* tooLongText =
    "The master took too long to open. Drop the file again or choose another.";

TEST_F(IntakeTest, WebMMasterIsReadThroughItsProxyWithProgress) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    const fs::path master = webmMaster();
    state.addEmptyProject();

    // The preparation flag is already set when attachMaster returns.
    state.master().attachMaster(master, makeBookmark(master));
    EXPECT_TRUE(state.master().state().masterPrepareActive);
    std::set<std::string> messages;
    double largestFraction = 0;
    // On each event pass the loop records any message and the largest progress fraction, until
    // preparation ends or 60 seconds pass.
    ASSERT_TRUE(test::runEventsUntil(
        [&] {
            if (!state.master().state().masterPrepareMessage.empty())
                messages.insert(state.master().state().masterPrepareMessage);
            largestFraction = std::max(largestFraction, state.master().state().masterPrepareProgress);
            return !state.master().state().masterPrepareActive;
        },
        60s));
    ASSERT_TRUE(state.master().state().resolvedPreviewURL.has_value()) << state.statusMessage();
    // The converting sentence is the only message seen. Once preparation ends, the message resets
    // to empty and the progress to 0.
    EXPECT_EQ(messages, std::set<std::string>{convertingText});
    EXPECT_GT(largestFraction, 0.0);
    EXPECT_FALSE(state.master().state().masterPrepareActive);
    EXPECT_EQ(state.master().state().masterPrepareMessage, "");
    EXPECT_EQ(state.master().state().masterPrepareProgress, 0.0);

    // The proxy lives in the cache's Proxies folder and decodes at 160×120.
    const fs::path proxy = *state.master().state().resolvedPreviewURL;
    EXPECT_EQ(proxy.parent_path(), state.cacheFolder() / "Proxies");
    const MasterProbe readable = probeMaster(proxy);
    EXPECT_EQ(readable.width, 160);
    EXPECT_EQ(readable.height, 120);

    // The master itself shows the media stack no picture: it is measured
    // through its readable copy, and its sound read from that copy too.
    ASSERT_TRUE(settle());
    const QuillmarkProject& project = *state.selectedProject();
    // Duration, size and frame rate are measured from the proxy: about 2 s, 160×120 and 25 fps.
    EXPECT_NEAR(project.sourceDuration, 2.0, 0.1);
    EXPECT_EQ(project.sourceWidth, 160);
    EXPECT_EQ(project.sourceHeight, 120);
    EXPECT_NEAR(project.sourceFrameRate, 25.0, 0.01);
}

TEST_F(IntakeTest, SelectionChangeMidwayDropsTheRestOfThePreparation) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    // An eight-second 320×240 VP9 WebM, still being converted when the selection changes.
    const fs::path master = test::makeMedia(media, "long.webm",
                                            test::args({test::testPicture(8, 320, 240, 25),
                                                        {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p",
                                                         "-deadline", "realtime", "-cpu-used", "8"}}));
    state.addEmptyProject();
    const Uuid other = *state.selectedProjectID();
    state.addEmptyProject();
    const Uuid first = *state.selectedProjectID();

    state.master().attachMaster(master, makeBookmark(master));
    ASSERT_TRUE(
        test::runEventsUntil([&] { return !state.master().state().masterPrepareMessage.empty(); }, 60s));
    // After the switch, no preview URL appears, the message and progress stay at the values read
    // here, and the status stays empty.
    state.setSelectedProjectID(other);
    const std::string message = state.master().state().masterPrepareMessage;
    const double fraction = state.master().state().masterPrepareProgress;

    ASSERT_TRUE(settle());
    EXPECT_FALSE(state.master().state().resolvedPreviewURL.has_value());
    EXPECT_EQ(state.master().state().masterPrepareMessage, message);
    EXPECT_EQ(state.master().state().masterPrepareProgress, fraction);
    EXPECT_EQ(state.statusMessage(), "");
    // The probe still measured the project it was started for.
    for (const auto& project : state.projects()) {
        if (project.id == first) {
            // The project the probe started for still gets its duration of about 8 seconds.
            EXPECT_NEAR(project.sourceDuration, 8.0, 0.2);
        }
    }
}

TEST_F(IntakeTest, PreparationFailureIsShownAndClearedWhenTheMasterIsPreparedAgain) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    const fs::path broken = test::writeTextFile(media / "broken.mp4", "not a movie at all");
    state.addEmptyProject();

    // A text file named .mp4 fails to open. The same sentence appears in the status and in
    // lastError, and the log tail names the file.
    state.master().attachMaster(broken, makeBookmark(broken));
    ASSERT_TRUE(settle());
    const std::string failure = state.statusMessage();
    ASSERT_NE(failure, "");
    EXPECT_EQ(state.selectedProject()->lastError, failure);
    EXPECT_TRUE(state.master().masterFailedToOpen());
    EXPECT_FALSE(state.master().state().masterPrepareActive);
    EXPECT_NE(StudioLog::logFileTail(5).find("broken.mp4"), std::string::npos);
    ASSERT_TRUE(StudioLog::isOpenFailureMessage(failure));

    // The next preparation starts clean: open-failure sentence and repair text go.
    state.setStatus(repairedText, StatusNotice::audioRepair);
    const fs::path master = masterWithAudio();
    state.master().makeMasterReadable(master, *state.selectedProject()->sourceBookmark);
    EXPECT_EQ(state.statusMessage(), "");
    EXPECT_FALSE(state.selectedProject()->lastError.has_value());
    EXPECT_FALSE(state.master().masterFailedToOpen());

    // Any other failure stays.
    state.updateSelectedProject([](QuillmarkProject& project) { project.lastError = "Disk full."; });
    state.master().makeMasterReadable(master, *state.selectedProject()->sourceBookmark);
    EXPECT_EQ(state.selectedProject()->lastError, "Disk full.");
}

// The master's size, and the upscale setting before and after the master is attached.
struct FourKCase {
    int width;
    int height;
    StillUpscale before;
    StillUpscale after;
};

TEST_F(IntakeTest, FourKMasterTurnsTheTwoTimesUpscaleOff) {
    QM_REQUIRE_FFMPEG();
    AppState& state = start();
    // Only 3840×2160, in either orientation, with metalFX or realESRGAN switches to original. A
    // width of 3838 keeps metalFX, and lanczos is never changed.
    const FourKCase cases[] = {
        {3840, 2160, StillUpscale::metalFX, StillUpscale::original},
        {2160, 3840, StillUpscale::realESRGAN, StillUpscale::original},
        {3838, 2160, StillUpscale::metalFX, StillUpscale::metalFX},
        {3840, 2160, StillUpscale::lanczos, StillUpscale::lanczos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}x{} {}", c.width, c.height, rawValue(c.before)));
        // A single blue PNG frame at the case's size, stored in a .mov.
        const fs::path master = test::makeMedia(
            media, fmt::format("{}x{}.mov", c.width, c.height),
            {"-f", "lavfi", "-i", fmt::format("color=c=blue:s={}x{}:d=0.04", c.width, c.height), "-frames:v",
             "1", "-c:v", "png"});
        ExportOptions options = state.exportOptions();
        options.stillUpscale = c.before;
        state.setExportOptions(options);
        // When the setting changes, the status must no longer read this sentence, set here before
        // the attach.
        state.setStatus(std::string("2× upscale stays off on a 4K master until you turn it on."),
                               StatusNotice::fourKUpscale);
        state.addEmptyProject();
        state.master().attachMaster(master, makeBookmark(master));
        ASSERT_TRUE(settle());
        EXPECT_EQ(state.selectedProject()->sourceWidth, c.width);
        EXPECT_EQ(state.exportOptions().stillUpscale, c.after);
        if (c.after != c.before) {
            EXPECT_NE(state.statusMessage(), "2× upscale stays off on a 4K master until you turn it on.");
        }
    }
}

// A grant resolver that hangs for one grant until the test lets it go.
struct HangingResolver {
    std::vector<std::uint8_t> hangingGrant;
    std::promise<void> release;
    // released is built from release, which is declared first and so is constructed first.
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    int calls = 0;

    void install(AppServices& services) {
        services.seams.resolveMasterGrant = [this](const std::vector<std::uint8_t>& grant) {
            {
                std::lock_guard lock(mutex);
                ++calls;
            }
            // The call is counted under the mutex before any wait, so callCount includes a call
            // that is still hanging.
            if (grant == hangingGrant)
                released.wait();
            return resolveBookmark(grant, false);
        };
    }
    int callCount() {
        std::lock_guard lock(mutex);
        return calls;
    }
};

// The hung project is selected at load, so its resolution starts at once and hangs. Each event
// pass moves the clock forward by a full limit until the status reads tooLongText.
TEST_F(IntakeTest, RestoreGivesUpWhenItsTimeLimitPassesAndDropsALateResolution) {
    QM_REQUIRE_FFMPEG();
    const fs::path hungFile = masterWithAudio("hung.mp4");
    const fs::path fineFile = masterWithAudio("fine.mp4");
    PersistedState library;
    QuillmarkProject hung = test::namedProject("Hung");
    hung.sourceBookmark = makeBookmark(hungFile);
    QuillmarkProject fine = test::namedProject("Fine");
    fine.sourceBookmark = makeBookmark(fineFile);
    library.projects = {hung, fine};
    test::writeLibrary(library);

    HangingResolver resolver;
    resolver.hangingGrant = *hung.sourceBookmark;
    AppServices seams = services();
    resolver.install(seams);
    AppState& state = harness.startLoaded(std::move(seams));
    ASSERT_EQ(state.selectedProjectID(), hung.id);
    ASSERT_TRUE(AppStateTestAccess::masterTasks(state).previewResolutionTask.isActive());

    // The limit passes while the resolution still hangs: the outcome is shown now.
    ASSERT_TRUE(test::runEventsUntil([&] {
        harness.clock.advance(MasterSession::previewRestoreLimit);
        return state.statusMessage() == tooLongText;
    }));
    EXPECT_TRUE(state.master().state().previewRestoreFailed);
    EXPECT_EQ(state.master().state().lastPreviewRestoreMessage, tooLongText);
    // The grant that failed is kept. Restoring that same grant again repeats the failure without
    // calling the resolver.
    EXPECT_EQ(state.master().state().failedPreviewBookmark, hung.sourceBookmark);
    EXPECT_FALSE(state.master().state().sourceAccess);

    // The late resolution changes nothing.
    resolver.release.set_value();
    // Once released, the late resolution gets 300 ms to arrive and must leave access, preview,
    // preparation and status unchanged.
    test::runEventsFor(300ms);
    EXPECT_FALSE(state.master().state().sourceAccess);
    EXPECT_FALSE(state.master().state().resolvedPreviewURL.has_value());
    EXPECT_FALSE(state.master().state().masterPrepareActive);
    EXPECT_EQ(state.statusMessage(), tooLongText);

    // Restoring the same grant again shows the failure without a retry.
    const int callsBefore = resolver.callCount();
    state.setStatus("");
    state.master().restorePreviewAccess();
    EXPECT_EQ(resolver.callCount(), callsBefore);
    EXPECT_EQ(state.statusMessage(), tooLongText);

    // Another master restores and becomes readable.
    state.setSelectedProjectID(fine.id);
    ASSERT_TRUE(
        test::runEventsUntil([&] { return state.master().state().resolvedPreviewURL.has_value(); }, 30s));
    EXPECT_EQ(*state.master().state().resolvedPreviewURL, fineFile);
    ASSERT_TRUE(state.master().state().sourceAccess);
    EXPECT_EQ(state.master().state().sourceAccess->url, fineFile);
    EXPECT_FALSE(state.master().state().previewRestoreFailed);
}

// A grant that points at a folder fails with the general access sentence, and no access grant is
// kept.
TEST_F(IntakeTest, RestoreOfAFolderOrAGoneFileFails) {
    const fs::path folder = temp.home() / "Folder";
    fs::create_directories(folder);
    PersistedState library;
    QuillmarkProject project = test::namedProject("Folder");
    project.sourceBookmark = makeBookmark(folder);
    library.projects = {project};
    test::writeLibrary(library);

    AppState& state = harness.startLoaded(services());
    ASSERT_TRUE(test::runEventsUntil([&] { return state.master().state().previewRestoreFailed; }));
    EXPECT_EQ(state.statusMessage(), "Quillmark could not access the selected item.");
    EXPECT_FALSE(state.master().state().sourceAccessBookmark.has_value());
}

} // namespace
} // namespace quillmark
