// The sidebar's covers: cut to the row's square on the workers, filed by
// project and poster so a row never shows another project's picture, and
// stopped when their rows scroll away.

#include <QPainter>
#include <QScrollBar>

#include "ui/shell/CoverStore.h"
#include "ui/shell/SidebarFixture.h"

namespace quillmark {
namespace {

using test::SidebarTest;

// The poster is 480×270, so its middle square spans x 105 to 375. The red and blue bands lie
// outside that square, and only green should remain.
TEST(SidebarCoverPicture, FillsTheSquareFromTheMiddleWithRoundedCorners) {
    QImage poster(480, 270, QImage::Format_RGB32);
    poster.fill(Qt::green);
    {
        QPainter painter(&poster);
        painter.fillRect(0, 0, 60, 270, Qt::red);    // cut away: outside the middle square
        painter.fillRect(420, 0, 60, 270, Qt::blue); // likewise
    }
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // The side is in device pixels: coverPoints × ratio. The cover carries that ratio as its
        // device pixel ratio.
        const int side = static_cast<int>(coverPoints * ratio);
        const QImage cover = coverPicture(poster, side, ratio);
        ASSERT_EQ(cover.size(), QSize(side, side));
        EXPECT_EQ(cover.devicePixelRatio(), ratio);
        // Transparent corners come from the rounding.
        EXPECT_EQ(qAlpha(cover.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(cover.pixel(side - 1, side - 1)), 0);
        // Samples the middle row at the left edge, the centre and the right edge. All must be
        // green, so neither band leaked in.
        for (const QPoint at : {QPoint(1, side / 2), QPoint(side / 2, side / 2), QPoint(side - 2, side / 2)})
            EXPECT_EQ(cover.pixelColor(at), QColor(Qt::green)) << at.x();
    }
    // A null poster gives a null cover.
    EXPECT_TRUE(coverPicture(QImage(), 44, 1).isNull());
}

TEST(SidebarCoverStore, KeepsTheRecentlyUsedAndEachProjectsNewestCover) {
    // The store holds two entries. A key is project, poster path and size.
    CoverStore store(2);
    const Uuid a = Uuid::random(), b = Uuid::random();
    QImage red(4, 4, QImage::Format_RGB32), blue(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);

    store.store({a, "a1.jpg", 44}, red);
    store.store({b, "b.jpg", 44}, blue);
    // Looking up a1 makes it the more recent entry, so storing a2 next evicts b.
    EXPECT_TRUE(store.cover({a, "a1.jpg", 44})); // a1 is now the more recent one
    store.store({a, "a2.jpg", 44}, blue);        // drops b, the least recently used
    EXPECT_FALSE(store.cover({b, "b.jpg", 44}));
    EXPECT_FALSE(store.latest(b));
    // latest(a) follows the newest store for a, which is a2, so it shows blue.
    EXPECT_EQ(store.latest(a)->pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(store.cover({a, "a2.jpg", 88})) << "another size is another cover";

    // A poster that gave no picture is remembered as such.
    store.store({b, "broken.jpg", 44}, QImage());
    // cover() returns an entry here even though the image inside it is null. That is how a failed
    // poster differs from one never loaded.
    ASSERT_TRUE(store.cover({b, "broken.jpg", 44}));
    EXPECT_TRUE(store.cover({b, "broken.jpg", 44})->isNull());

    // forget removes every entry for a as well as its latest cover.
    store.forget(a);
    EXPECT_FALSE(store.latest(a));
    EXPECT_FALSE(store.cover({a, "a2.jpg", 44}));
}

TEST_F(SidebarTest, SwappedPostersSwapTheCoversOfTheirOwnRows) {
    QM_REQUIRE_FFMPEG();
    const auto& files = test::coverFiles();
    AppState& model =
        start({test::coveredProject("A", files.mandelbrot), test::coveredProject("B", files.testsrc2),
               test::coveredProject("C", files.gradients)});
    const QColor track = StudioPalette::track();
    QImage drawn = settledGrab();
    // shownSource reads which pattern a cover shows: 0 mandelbrot, 1 testsrc2, 2 gradients, 3
    // cellauto.
    EXPECT_EQ(test::shownSource(drawn, coverRect(0), track), 0);
    EXPECT_EQ(test::shownSource(drawn, coverRect(1), track), 1);
    EXPECT_EQ(test::shownSource(drawn, coverRect(2), track), 2);

    const Uuid a = model.projects()[0].id, b = model.projects()[1].id;
    test::setPoster(model, a, files.testsrc2);
    test::setPoster(model, b, files.mandelbrot);
    // Until its new cover is made, a row keeps its own previous one.
    drawn = sidebar->grab().toImage();
    EXPECT_EQ(test::shownSource(drawn, coverRect(0), track), 0);
    EXPECT_EQ(test::shownSource(drawn, coverRect(1), track), 1);

    // After settling, A and B show each other's old patterns and C is unchanged.
    drawn = settledGrab();
    EXPECT_EQ(test::shownSource(drawn, coverRect(0), track), 1);
    EXPECT_EQ(test::shownSource(drawn, coverRect(1), track), 0);
    EXPECT_EQ(test::shownSource(drawn, coverRect(2), track), 2);
}

TEST_F(SidebarTest, ARowTakingThePlaceOfADeletedOneNeverShowsItsCover) {
    QM_REQUIRE_FFMPEG();
    const auto& files = test::coverFiles();
    AppState& model =
        start({test::coveredProject("A", files.mandelbrot), test::coveredProject("B", files.testsrc2)});
    const QColor track = StudioPalette::track();

    // A's load starts; before it is filed, A goes and D (no cover yet,
    // then cellauto) takes its row.
    sidebar->grab();
    model.deleteSelectedProject();
    QuillmarkProject d = test::coveredProject("D", files.cellauto);
    auto& projects = test::AppStateTestAccess::projects(model);
    projects.insert(projects.begin(), d);
    // The test inserts D at the front through test access and announces the change so the list
    // rebuilds.
    emit model.projectListChanged();
    ASSERT_EQ(rows().row(0).id, d.id);

    // Up to 50 rounds, each waiting at most 20 ms, while loads are pending. D's row may be blank
    // (-1) or show cellauto (3), but never A's mandelbrot.
    for (int round = 0; round < 50 && list().covers().pendingCount() > 0; ++round) {
        const QImage drawn = sidebar->grab().toImage();
        const int shown = test::shownSource(drawn, coverRect(0), track);
        EXPECT_TRUE(shown == -1 || shown == 3) << "row of D shows source " << shown;
        test::runEventsUntil([&] { return list().covers().pendingCount() == 0; },
                             std::chrono::milliseconds(20));
    }
    const QImage drawn = settledGrab();
    EXPECT_EQ(test::shownSource(drawn, coverRect(0), track), 3);
    EXPECT_EQ(test::shownSource(drawn, coverRect(1), track), 1);
}

TEST_F(SidebarTest, RowsScrolledAwayStopTheirLoadsAndFileNothing) {
    QM_REQUIRE_FFMPEG();
    const auto files = test::coverFiles().all();
    std::vector<QuillmarkProject> projects;
    for (int i = 0; i < 40; ++i)
        projects.push_back(test::coveredProject("Project " + std::to_string(i), files[i % 4]));
    // A 268×420 sidebar shows only a few of the 40 rows.
    start(projects, {268, 420});

    sidebar->grab(); // the rows in sight ask for their covers
    const std::set<CoverKey> top = list().visibleCoverKeys();
    ASSERT_FALSE(top.empty());
    // The first grab starts one load for each visible cover key.
    EXPECT_EQ(list().covers().pendingCount(), top.size());

    // Scrolling to the bottom cancels every load from the top at once. The bottom rows start
    // theirs in the next grab.
    list().verticalScrollBar()->setValue(list().verticalScrollBar()->maximum());
    EXPECT_EQ(list().covers().pendingCount(), 0u) << "the loads of the rows scrolled away were stopped";

    const QImage drawn = settledGrab();
    const std::set<CoverKey> bottom = list().visibleCoverKeys();
    for (const CoverKey& key : top)
        EXPECT_FALSE(list().covers().store().cover(key)) << "a stopped load was filed";
    for (const CoverKey& key : bottom)
        EXPECT_TRUE(list().covers().store().cover(key));
    const int last = rows().rowCount() - 1;
    // The last row is project 39, so it shows files[39 % 4], which is cellauto (3).
    EXPECT_EQ(test::shownSource(drawn, coverRect(last), StudioPalette::track()), last % 4);
}

} // namespace
} // namespace quillmark
