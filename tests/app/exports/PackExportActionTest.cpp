// "Export the pack…" on the real model with the real export routine: the
// refusals, a pack exported, recorded and revealed, stops mid-way and after
// the commit, a stale grant and a newer export replacing an older one.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/actions/PackExportAction.h"
#include "app/exports/ExportController.h"
#include "app/pack/PackJobController.h"
#include "app/share/ShareController.h"
#include "platform/system/grants/Bookmarks.h"
#include "share/SharePreviewServerClient.h"
#include "support/AppStateTestAccess.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The exact status a stop mid-way leaves. The other tests assert that it never appears.
constexpr const char* cancelledText = "Export cancelled. Incomplete staging files were removed.";

// Sorted, so comparisons do not depend on the order in which the directory is listed.
std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PackExportTexts, ResultTextCountsTheStillsCopiedInsteadOfEncoded) {
    // `fallbacks` stills had a master frame that failed; the saved full
    // stills taken first by design (three here) never get the note.
    const struct {
        std::int64_t fallbacks;
        std::string text;
    } cases[] = {
        {-1, "Content pack exported to Nova Pack."},
        {0, "Content pack exported to Nova Pack."},
        {1,
         "Content pack exported to Nova Pack. 1 still was copied from the picture already on this computer "
         "because the master frame could not be encoded."},
        {3, "Content pack exported to Nova Pack. 3 stills were copied from the pictures already on this "
            "computer because the master frame could not be encoded."},
    };
    for (const auto& row : cases) {
        MediaExportResult result;
        result.outputURL = "/exports/Nova Pack";
        // The fallback count always includes three saved full stills, and the note counts only
        // masterFrameFailureCount. For 1, both counts are 4, yet the text says 1 still, and -1
        // gives no note at all.
        result.savedStillFallbackCount = 3 + std::max<std::int64_t>(row.fallbacks, 0);
        result.savedFullStillCount = result.savedStillFallbackCount;
        result.masterFrameFailureCount = row.fallbacks;
        EXPECT_EQ(packExportResultText(result), row.text) << row.fallbacks;
    }
}

// Skipped kinds are listed in a fixed order (clips, stills, verticals, stems, clip sizes), each as
// a singular or plural count, and joined with commas and a final "and". Any fallback note follows
// the failure log sentence.
TEST(PackExportTexts, ResultTextCountsTheSkippedUnitsByKind) {
    const struct {
        PackSkippedUnits skipped;
        std::int64_t fallbacks;
        std::string text;
    } cases[] = {
        {{.clips = 1},
         0,
         "Content pack exported to Nova Pack — 1 clip was skipped; the failure log says why."},
        {{.clips = 1, .stills = 2},
         0,
         "Content pack exported to Nova Pack — 1 clip and 2 stills were skipped; the failure log says why."},
        {{.stills = 1, .verticals = 1, .stems = 2, .clipSizes = 3},
         0,
         "Content pack exported to Nova Pack — 1 still, 1 vertical, 2 stems and 3 clip sizes were skipped; "
         "the "
         "failure log says why."},
        {{.clips = 2},
         1,
         "Content pack exported to Nova Pack — 2 clips were skipped; the failure log says why. 1 still was "
         "copied from the picture already on this computer because the master frame could not be encoded."},
    };
    for (const auto& row : cases) {
        MediaExportResult result;
        result.outputURL = "/exports/Nova Pack";
        result.skipped = row.skipped;
        result.savedStillFallbackCount = row.fallbacks;
        result.masterFrameFailureCount = row.fallbacks;
        EXPECT_EQ(packExportResultText(result), row.text);
    }
}

TEST(PackExportTexts, OnlyTheAppStoreBuildAsksForAnExportFolder) {
    // A refusal comes only when no folder has been chosen and the build is "appstore". Any other
    // build needs no folder.
    EXPECT_EQ(exportFolderRefusal(false, "appstore"), "Choose an export folder.");
    EXPECT_EQ(exportFolderRefusal(true, "appstore"), std::nullopt);
    EXPECT_EQ(exportFolderRefusal(false, "direct"), std::nullopt);
}

// Runs the real pack export on a library that has one master and, by default, a grant for an
// Exports folder. Every status change is recorded, along with each URL the app asks to open.
class PackExportActionTest : public test::TempHomeTest {
  protected:
    void SetUp() override {
        QM_REQUIRE_FFMPEG();
        exports = temp.home() / "Exports";
        fs::create_directories(exports);
        // test::args merges the input and output argument groups into one ffmpeg command line. The
        // result is a two-second 640x360 master with a tone.
        master = test::makeMedia(
            temp.home(), "master.mp4",
            test::args({{"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=2", "-f", "lavfi", "-i",
                         "sine=frequency=440:duration=2"},
                        {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}}));
    }

    QuillmarkProject projectWithStill(const std::string& artist) {
        QuillmarkProject project = test::namedProject(artist);
        project.sourceBookmark = makeBookmark(master);
        project.sourceWidth = 640;
        project.sourceHeight = 360;
        project.sourceDuration = 2;
        CandidateFrame still;
        // A fresh ID per project, so two projects built by this helper never share a still.
        still.id = Uuid::random();
        still.timestamp = 1;
        still.isSelected = true;
        project.frames = {still};
        return project;
    }

    // A small pack: the stills and the documents, nothing slow.
    AppState& start(const std::vector<QuillmarkProject>& projects, bool exportGrant = true) {
        PersistedState stored;
        stored.projects = projects;
        // Without the grant the library names no export folder, and the pack falls back to the
        // default root.
        if (exportGrant) {
            stored.library.exportBookmark = makeBookmark(exports);
            stored.library.exportDisplayName = "Exports";
        }
        ExportOptions& options = stored.exportOptions;
        // Left empty so that exportPack has to settle the name itself from the project's title.
        options.packFolderName = "";
        options.socialFormats = {};
        options.includeSquareCrop = false;
        options.includePortraitCrop = false;
        options.includeProofs = false;
        options.includePrint = false;
        options.includeMP4 = false;
        options.includeGIF = false;
        test::writeLibrary(stored);
        AppServices services;
        services.seams.revealer = &revealer;
        // URLs are recorded instead of opened, so the share test can read the preview address.
        services.seams.openURL = [this](const std::string& url) { opened.push_back(url); };
        // Two free ports for the share preview, so it can bind on loopback.
        services.seams.sharePreviewPorts = {test::freePort(), test::freePort()};
        AppState& model = harness.startLoaded(services);
        // Every change is pushed, including progress reports that are replaced before a wait could
        // see them.
        QObject::connect(&model, &AppState::statusMessageChanged, &model,
                         [&model, this] { statuses.push_back(model.statusMessage()); });
        return model;
    }

    bool waitForStatus(const std::string& text) {
        return test::runEventsUntil([&] { return harness.model->statusMessage() == text; }, 120s);
    }

    // Reads the model's live copy by ID, not the fixture's snapshot.
    const QuillmarkProject& stored(const Uuid& id) { return *harness.model->project(id); }

    test::AppStateHarness harness;
    RecordingRevealer revealer;
    std::vector<std::string> statuses;
    std::vector<std::string> opened;
    fs::path exports, master;
};

TEST_F(PackExportActionTest, RefusalsComeAfterThePackNameIsSettled) {
    // A title of "..." cleans to nothing, so the name falls back to "Quillmark Exports". The still
    // has no master, so the export is then refused.
    QuillmarkProject bare = test::namedProject("...");
    CandidateFrame still;
    still.id = Uuid::random();
    bare.frames = {still};
    QuillmarkProject empty = projectWithStill("Nova");
    empty.frames.clear();
    AppState& model = start({bare, empty});

    model.setSelectedProjectID(bare.id);
    model.exports().exportPack();
    EXPECT_EQ(model.statusMessage(), "Choose a video master before exporting.");
    EXPECT_EQ(model.exportOptions().packFolderName, "Quillmark Exports") << "a title that cleans to nothing";

    model.setSelectedProjectID(empty.id);
    ExportOptions spaces = model.exportOptions();
    // Spaces count as no name and are replaced by the title "Nova" before the refusal. The refusal
    // follows because the project keeps nothing.
    spaces.packFolderName = "   ";
    model.setExportOptions(spaces);
    model.exports().exportPack();
    EXPECT_EQ(model.statusMessage(), "Keep at least one still, clip, or social version before exporting.");
    EXPECT_EQ(model.exportOptions().packFolderName, "Nova");
    test::runPendingEvents();
    // Neither refusal starts a task or reveals anything.
    EXPECT_FALSE(test::AppStateTestAccess::tasks(model).activeTask.isActive());
    EXPECT_TRUE(revealer.windows.empty());
}

TEST_F(PackExportActionTest, ThePackIsRecordedOnItsOwnProjectAndRevealed) {
    QuillmarkProject nova = projectWithStill("Nova");
    QuillmarkProject other = projectWithStill("Other");
    AppState& model = start({nova, other});
    model.setSelectedProjectID(nova.id);
    SheetState sheets = model.sheets();
    sheets.isShowingExport = true;
    model.setSheets(sheets);

    model.exports().exportPack();
    // The status, the closed export sheet and the exporting phase are all set synchronously inside
    // exportPack.
    EXPECT_EQ(model.statusMessage(), "Exporting content pack…");
    EXPECT_FALSE(model.sheets().isShowingExport);
    EXPECT_EQ(stored(nova.id).phase, JobPhase::exporting);
    model.setSelectedProjectID(other.id); // the export keeps to its snapshot
    ASSERT_TRUE(waitForStatus("Content pack exported to Nova."));

    const fs::path pack = exports / "Nova";
    EXPECT_TRUE(fs::is_directory(pack));
    // Only the finished pack is left in Exports, with no staging folder.
    EXPECT_EQ(entries(exports), std::vector<std::string>{"Nova"}) << "no staging left behind";
    EXPECT_EQ(stored(nova.id).phase, JobPhase::completed);
    EXPECT_EQ(stored(nova.id).progress, 1.0);
    // The folder is recorded on Nova alone. Other keeps its empty path and its phase.
    EXPECT_EQ(stored(nova.id).lastExportFolderPath, pack.string());
    EXPECT_EQ(stored(other.id).lastExportFolderPath, "");
    EXPECT_EQ(stored(other.id).phase, other.phase);
    ASSERT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(revealer.windows[0], std::vector<fs::path>{pack});
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Export complete"), statuses.end())
        << "every progress report reaches the status line";
    // Waits for the pending library writes before reading the file from disk. Nova is projects[0]
    // because of the stored order.
    harness.waitForWrites();
    const PersistedState saved = test::readLibrary();
    ASSERT_EQ(saved.projects.size(), 2u);
    EXPECT_EQ(saved.projects[0].lastExportFolderPath, pack.string()) << "saved at once";

    // "Share pack…" then reuses the pack, and its preview answers on loopback.
    model.setSelectedProjectID(nova.id);
    // Sharing reuses the pack just exported, and the preview address opened is the loopback one on
    // the chosen port.
    model.share().share();
    ASSERT_TRUE(test::runEventsUntil([&] { return !model.share().isSharing(); }));
    EXPECT_EQ(model.statusMessage(), "Share folder ready. 1 stills.");
    ASSERT_EQ(opened.size(), 1u);
    const std::uint16_t port = model.share().state().sharePreviewPort;
    EXPECT_EQ(opened[0], fmt::format("http://127.0.0.1:{}/", port));
    // A raw HTTP request for index.html must get a 200 back from the preview server.
    const auto answer =
        test::exchange(port, {fmt::format("GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:{}\r\n\r\n", port)});
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->starts_with("HTTP/1.1 200 OK")) << *answer;
    // Stops the preview server started by the share.
    model.share().stopSharePreview();
}

TEST_F(PackExportActionTest, WithoutAChosenFolderThePackGoesIntoTheDefaultRoot) {
    QuillmarkProject nova = projectWithStill("Nova");
    // With nothing kept, the whole library is exported and a status says so.
    nova.frames[0].isSelected = false; // nothing kept: the full library goes
    AppState& model = start({nova}, false);
    ExportOptions named = model.exportOptions();
    named.packFolderName = "Root Pack";
    model.setExportOptions(named);
    model.exports().exportPack();
    EXPECT_EQ(model.statusMessage(), "No assets kept — exporting the full library…");
    ASSERT_TRUE(waitForStatus("Content pack exported to Root Pack."));
    ASSERT_EQ(revealer.windows.size(), 1u);
    // The revealed folder carries the chosen pack name and exists. Its parent is the default root,
    // which is not checked here.
    EXPECT_EQ(revealer.windows[0].at(0).filename(), "Root Pack");
    EXPECT_TRUE(fs::is_directory(revealer.windows[0].at(0)));
    EXPECT_EQ(stored(nova.id).lastExportFolderPath, revealer.windows[0].at(0).string());
}

TEST_F(PackExportActionTest, AStopMidWayRemovesTheStagingAndRevealsNothing) {
    QuillmarkProject nova = projectWithStill("Nova");
    nova.lastExportFolderPath = "/earlier/pack";
    AppState& model = start({nova});
    bool stopped = false;
    // Stops once, on the first status after "Exporting content pack…" while the project is still
    // exporting with some progress, so that staging has begun.
    QObject::connect(&model, &AppState::statusMessageChanged, &model, [&] {
        if (!stopped && model.statusMessage() != "Exporting content pack…" &&
            model.project(nova.id)->phase == JobPhase::exporting && model.project(nova.id)->progress > 0) {
            stopped = true;
            model.packJob().stopPack();
        }
    });

    model.exports().exportPack();
    ASSERT_TRUE(waitForStatus(cancelledText));
    EXPECT_TRUE(stopped);
    // The stop removes the staging folder, resets progress to 0 and keeps the earlier recorded
    // folder.
    EXPECT_TRUE(entries(exports).empty()) << "the staging folder went with the stop";
    EXPECT_EQ(stored(nova.id).phase, JobPhase::cancelled);
    EXPECT_EQ(stored(nova.id).progress, 0);
    EXPECT_EQ(stored(nova.id).lastExportFolderPath, "/earlier/pack");
    EXPECT_TRUE(revealer.windows.empty());
}

TEST_F(PackExportActionTest, AStopAtTheFinalReportFindsThePackInPlaceAndCountsAsSuccess) {
    QuillmarkProject nova = projectWithStill("Nova");
    AppState& model = start({nova});
    bool stopped = false;
    // By "Export complete" the pack is already in place, so a stop here changes nothing. The
    // export still counts as completed and is revealed.
    QObject::connect(&model, &AppState::statusMessageChanged, &model, [&] {
        if (!stopped && model.statusMessage() == "Export complete") {
            stopped = true;
            model.packJob().stopPack();
        }
    });

    model.exports().exportPack();
    ASSERT_TRUE(waitForStatus("Content pack exported to Nova."));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(stored(nova.id).phase, JobPhase::completed);
    EXPECT_EQ(stored(nova.id).lastExportFolderPath, (exports / "Nova").string());
    EXPECT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), cancelledText), 0);
}

TEST_F(PackExportActionTest, AStaleMasterGrantFailsTheProjectWithItsMessage) {
    QuillmarkProject nova = projectWithStill("Nova");
    AppState& model = start({nova});
    // Another file under the same name: the grant no longer names it.
    const fs::path moved = temp.home() / "moved.mp4";
    // Renamed and then copied back: the bytes are the same, but the file at the path is a new one
    // that the grant no longer names.
    fs::rename(master, moved);
    fs::copy_file(moved, master);

    model.exports().exportPack();
    const std::string stale = "The saved file permission expired. Select the item again.";
    ASSERT_TRUE(waitForStatus(stale));
    EXPECT_EQ(stored(nova.id).phase, JobPhase::failed);
    // The grant message becomes both the status and the project's lastError, and nothing is staged
    // or revealed.
    EXPECT_EQ(stored(nova.id).lastError, stale);
    EXPECT_TRUE(entries(exports).empty());
    EXPECT_TRUE(revealer.windows.empty());
}

TEST_F(PackExportActionTest, ANewerExportReplacesTheOlderWhoseEndAppliesNothing) {
    QuillmarkProject nova = projectWithStill("Nova");
    AppState& model = start({nova});
    // The second call replaces the first, whose end must then apply nothing.
    model.exports().exportPack();
    model.exports().exportPack();
    // On timeout, prints the last status and every recorded status to show where the export
    // stopped.
    ASSERT_TRUE(test::runEventsUntil([&] { return !revealer.windows.empty(); }, 120s))
        << model.statusMessage() << " / " << fmt::format("{}", fmt::join(statuses, " | "));
    // Once every worker has ended and every posted end has run, exactly one reveal and no
    // cancellation may remain.
    model.stopAndJoinJobs(); // every worker ended and its posted end applied
    EXPECT_EQ(revealer.windows.size(), 1u);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), cancelledText), 0);
    EXPECT_EQ(stored(nova.id).phase, JobPhase::completed);
    EXPECT_EQ(stored(nova.id).lastExportFolderPath, revealer.windows[0].at(0).string());
}

} // namespace
} // namespace quillmark
