// The studio marks and the window configurator: covers loading from real
// thumbnails, the version and local-only marks, the "What to run" bar
// wrapping and starting its jobs on the model, and the configurator finding
// its window, keeping a smallest size within the screen and following the
// model's appearance.

#include <set>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QScreen>
#include <QVBoxLayout>

#include "support/AppStateHarness.h"
#include "support/EventLoop.h"
#include "support/MediaFixtures.h"
#include "support/TempHome.h"
#include "ui/kit/AppVersionMark.h"
#include "ui/kit/AppearanceRestoringTest.h"
#include "ui/kit/CoverThumb.h"
#include "ui/kit/EmptyJobBar.h"
#include "ui/kit/KitInput.h"
#include "ui/kit/LocalOnlyMark.h"
#include "ui/kit/QuillmarkWindowConfigurator.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/shell/ToolbarTestSupport.h"

namespace quillmark {
namespace {

// Shows the cover and waits for the load it starts (or was started by a
// path change) to land.
bool waitLoaded(CoverThumb&, int& loads, int wanted) {
    return test::runEventsUntil([&] { return loads >= wanted; });
}

class KitMarksTest : public test::AppearanceRestoringTest {
  protected:
    std::filesystem::path jpeg(const std::string& name, const std::string& source) {
        return test::makeMedia(temp.home() / "covers", name, {"-f", "lavfi", "-i", source, "-frames:v", "1"});
    }
};

TEST_F(KitMarksTest, CoversShowTheirOwnPictureOrTheTrack) {
    QM_REQUIRE_FFMPEG();
    std::filesystem::create_directories(temp.home() / "covers");
    const auto wide = jpeg("wide.jpg", "testsrc2=size=480x270");
    const auto square = jpeg("square.jpg", "mandelbrot=size=480x480");
    const auto tall = jpeg("tall.jpg", "cellauto=size=270x480");

    int loads = 0;
    CoverThumb cover;
    QObject::connect(&cover, &CoverThumb::loaded, [&] { ++loads; });
    cover.show();
    ASSERT_TRUE(waitLoaded(cover, loads, 1));
    EXPECT_FALSE(cover.image());
    EXPECT_TRUE(test::nearColor(cover.grab().toImage().pixelColor(22, 22), StudioPalette::track()));

    cover.setPath(std::string());
    ASSERT_TRUE(waitLoaded(cover, loads, 2));
    EXPECT_FALSE(cover.image());

    cover.setPath(wide.string());
    ASSERT_TRUE(waitLoaded(cover, loads, 3));
    ASSERT_TRUE(cover.image());
    EXPECT_NEAR(cover.image()->width(), CoverThumb::maxPixel, 4);
    EXPECT_FALSE(test::nearColor(cover.grab().toImage().pixelColor(22, 22), StudioPalette::track()));

    // A path replaced before its load ends never lands; the old picture
    // stays until the newest load does.
    cover.setPath(square.string());
    cover.setPath(tall.string());
    EXPECT_GT(cover.image()->width(), cover.image()->height());
    ASSERT_TRUE(waitLoaded(cover, loads, 4));
    test::runPendingEvents();
    EXPECT_EQ(loads, 4);
    EXPECT_LT(cover.image()->width(), cover.image()->height());

    // An unreadable file gives no picture: the track shows again.
    cover.setPath((temp.home() / "covers" / "missing.jpg").string());
    ASSERT_TRUE(waitLoaded(cover, loads, 5));
    EXPECT_FALSE(cover.image());
}

TEST(KitMarks, TheMarksReadTheirTextsToAssistiveTechnology) {
    AppVersionMark version(QStringLiteral("1.4 (12)"));
    EXPECT_EQ(version.text(), "1.4 (12)");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&version)->text(QAccessible::Name), "Version 1.4 (12)");
    EXPECT_TRUE(version.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(AppVersionMark().text().isEmpty());

    LocalOnlyMark mark;
    EXPECT_EQ(LocalOnlyMark::text, "On this computer");
    EXPECT_EQ(mark.toolTip(),
              "Today, the master is processed on this computer. When you run Rescue, Quillmark "
              "sends the picked still JPEG.");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&mark)->text(QAccessible::Name), mark.toolTip());
}

TEST_F(KitMarksTest, TheJobBarWrapsAndStartsItsJobsOnTheModel) {
    PersistedState stored;
    stored.projects = {test::namedProject("No master yet")};
    test::writeLibrary(stored);
    AppState& model = harness.startLoaded();
    ASSERT_TRUE(model.selectedProjectID());

    EmptyJobBar bar(model);
    const auto rows = [&bar](int width) {
        bar.resize(width, bar.heightForWidth(width));
        test::runPendingEvents();
        std::set<int> tops;
        for (StudioGhostButton* button : bar.buttons())
            tops.insert(button->y());
        return tops.size();
    };
    bar.show();
    EXPECT_EQ(bar.buttons().size(), 8);
    EXPECT_EQ(rows(2000), 1u);
    EXPECT_GE(rows(420), 3u);
    EXPECT_GT(bar.heightForWidth(420), bar.heightForWidth(2000));

    // Each button starts its own job; without a master the model refuses.
    test::clickCentre(*bar.buttons()[5]);
    EXPECT_EQ(model.statusMessage(), "Add a video master or a song (MP3/WAV/M4A), then Run pack.");
}

TEST_F(KitMarksTest, TheConfiguratorFindsItsWindowKeepsItOnScreenAndFollowsTheModel) {
    AppState& model = harness.startLoaded();
    model.setAppearance(QuillmarkAppearance::light);

    // Not in a window: nothing happens, now or on update.
    QuillmarkWindowConfigurator loose(
        WindowConfiguration{QuillmarkAppearance::dark, QString("Loose"), QSize(820, 520)});
    test::runPendingEvents();
    loose.setConfiguration(loose.configuration());
    EXPECT_TRUE(loose.windowTitle().isEmpty());

    // Made inside content that joins its window afterwards: the first
    // configuration runs a turn later and finds the window.
    QWidget window;
    window.setFixedSize(600, 400);
    auto* content = new QWidget;
    auto* configurator =
        new QuillmarkWindowConfigurator(model, QString("Settings"), QSize(820, 520), content);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(content);
    test::runPendingEvents();
    EXPECT_EQ(window.windowTitle(), "Settings");
    EXPECT_EQ(window.palette().color(QPalette::Window), studioRoleColor(StudioRole::canvas, false));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    const QSize available = window.screen()->availableGeometry().size();
    EXPECT_EQ(window.minimumSize(), QSize(820, 520).boundedTo(available));
    EXPECT_LE(window.minimumWidth(), available.width());

    // An empty title leaves the title alone. The background follows the
    // look the model applied, the rest of the palette the given appearance.
    configurator->setConfiguration({QuillmarkAppearance::dark, QString(), QSize(820, 520)});
    EXPECT_EQ(window.windowTitle(), "Settings");
    EXPECT_EQ(window.palette().color(QPalette::Window), studioRoleColor(StudioRole::canvas, false));
    EXPECT_EQ(window.palette().color(QPalette::Text), studioRoleColor(StudioRole::ink, true));
    model.setAppearance(QuillmarkAppearance::dark);
    EXPECT_EQ(configurator->configuration().appearance, QuillmarkAppearance::dark);
    EXPECT_EQ(window.palette().color(QPalette::Window), studioRoleColor(StudioRole::canvas, true));
    EXPECT_EQ(window.palette().color(QPalette::Text), studioRoleColor(StudioRole::ink, true));

    // Without a smallest size a fixed window stays fixed.
    QWidget fixed;
    fixed.setFixedSize(300, 200);
    QuillmarkWindowConfigurator plain(WindowConfiguration{}, &fixed);
    test::runPendingEvents();
    EXPECT_EQ(fixed.minimumSize(), fixed.maximumSize());
}

} // namespace
} // namespace quillmark
