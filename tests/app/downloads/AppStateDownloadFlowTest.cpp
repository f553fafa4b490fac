// A tab download keeps to the project it started on: the selection moving to
// a project whose master is a solid colour, before the folder panel and again
// while the job writes, never puts that master's picture into the download.

#include <filesystem>
#include <vector>

#include <QColor>
#include <QImage>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/AppState.h"
#include "app/exports/ExportController.h"
#include "platform/system/grants/Bookmarks.h"
#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/RecordingRevealer.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Samples an 8 × 8 grid for a 640×360 picture (steps of 640/8+1 = 81 and 360/8+1 = 46). Every
// sample must be strongly red, red at least 180 and green and blue at most 80; the first one that
// fails returns false.
bool isSolidRed(const QImage& picture) {
    for (int y = 0; y < picture.height(); y += picture.height() / 8 + 1)
        for (int x = 0; x < picture.width(); x += picture.width() / 8 + 1) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() < 180 || c.green() > 80 || c.blue() > 80)
                return false;
        }
    return true;
}

class AppStateDownloadFlowTest : public test::TempHomeTest {
  protected:
    // The picture argument is an ffmpeg lavfi source prefix, completed with size, rate and a 3 s
    // length; the master has no sound. Three stills at 0.5, 1.5 and 2.5 s are all selected, so
    // each is downloaded.
    QuillmarkProject projectWith(const std::string& artist, const std::string& picture) {
        const fs::path master = test::makeMedia(
            temp.home(), artist + ".mp4",
            test::args({{"-f", "lavfi", "-i", fmt::format("{}size=640x360:rate=25:duration=3", picture)},
                        {"-c:v", "libx264", "-pix_fmt", "yuv420p"}}));
        QuillmarkProject project = test::namedProject(artist);
        project.sourceBookmark = makeBookmark(master);
        project.sourceWidth = 640;
        project.sourceHeight = 360;
        project.sourceDuration = 3;
        for (double seconds : {0.5, 1.5, 2.5}) {
            CandidateFrame still;
            still.id = Uuid::random();
            still.timestamp = seconds;
            still.isSelected = true;
            project.frames.push_back(still);
        }
        return project;
    }

    test::AppStateHarness harness;
    RecordingRevealer revealer;
};

TEST_F(AppStateDownloadFlowTest, TheSelectionMovingAwayLeavesTheJobOnItsOwnMaster) {
    QM_REQUIRE_FFMPEG();
    const QuillmarkProject nova = projectWith("nova", "testsrc2=");
    const QuillmarkProject red = projectWith("red", "color=c=red:");
    PersistedState stored;
    stored.projects = {nova, red};
    // With the original upscale and PNG output, each written still should be exactly master size,
    // 640×360.
    stored.exportOptions.stillUpscale = StillUpscale::original;
    stored.exportOptions.stillFormat = StillFormat::png;
    test::writeLibrary(stored);
    AppServices services;
    services.seams.revealer = &revealer;
    AppState& model = harness.startLoaded(services);
    const fs::path chosen = temp.home() / "Chosen";
    fs::create_directories(chosen);
    harness.dialogs.openAnswers.push_back(std::vector<fs::path>{chosen});

    // The download is started while nova is selected, so the job belongs to nova.
    model.setSelectedProjectID(nova.id);
    model.exports().downloadView(ViewDownloadSection::stills, ViewDownloadQuality::configured());
    model.setSelectedProjectID(red.id); // before the panel
    // Returns once the panel has been answered and the job has started writing.
    ASSERT_TRUE(test::runEventsUntil([&] { return model.exports().state().isDownloadingView; }));
    model.setSelectedProjectID(nova.id);
    model.setSelectedProjectID(red.id); // while the job writes
    // Allows up to 120 s for three stills to be rendered from the master.
    ASSERT_TRUE(test::runEventsUntil([&] { return !model.exports().state().isDownloadingView; }, 120s));

    ASSERT_EQ(revealer.windows.size(), 1u) << model.statusMessage();
    // The revealed folder is named after the project the download started on.
    const fs::path folder = revealer.windows[0].at(0);
    EXPECT_TRUE(folder.filename().string().starts_with("nova-")) << folder;
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const QImage picture(QString::fromStdString(entry.path().string()));
        // Files that are not pictures are skipped, and exactly three pictures are expected.
        if (picture.isNull())
            continue;
        ++pictures;
        EXPECT_EQ(picture.size(), QSize(640, 360)) << entry.path();
        EXPECT_FALSE(isSolidRed(picture)) << entry.path() << " shows the other project's master";
    }
    EXPECT_EQ(pictures, 3);
}

} // namespace
} // namespace quillmark
