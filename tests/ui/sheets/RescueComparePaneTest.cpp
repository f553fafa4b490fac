#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "ui/kit/StudioPlainStyle.h"
#include "ui/kit/StudioText.h"
#include "ui/sheets/CompareGeometry.h"
#include "ui/sheets/RescueComparePane.h"

namespace quillmark {
namespace {

using namespace CompareGeometry;

TEST(CompareGeometry, PressesZoomAndCaptions) {
    struct Case {
        double x, width, split;
    };
    for (const Case& c : {Case{-50, 400, 0.04}, Case{500, 400, 0.96}, Case{120, 400, 0.3}, Case{10, 1, 0.5}})
        EXPECT_DOUBLE_EQ(splitFraction(c.x, c.width), c.split) << c.x << " of " << c.width;
    EXPECT_DOUBLE_EQ(pointFraction(500, 400), 1.0);
    EXPECT_DOUBLE_EQ(pointFraction(3, 0.5), 0.5);

    const Zoom in = toggleZoom({}, 0.3, 0.2);
    EXPECT_EQ(in, (Zoom{2.5, 0.3, 0.2}));
    EXPECT_EQ(toggleZoom(in, 0.9, 0.9), (Zoom{1.0, 0.3, 0.2})) << "zooming out keeps the focus";

    EXPECT_EQ(caption("Original", QSize(1920, 1080)), "Original  1920×1080");
    EXPECT_EQ(caption("Creative upscale", std::nullopt), "Creative upscale");
    EXPECT_EQ(dividerValue(0.5), "Divider at 50 percent");

    // A 2× upscale lines up with its original at every zoom.
    const Zoom zoom{2.5, 0.3, 0.2};
    EXPECT_EQ(pictureRect(QSize(960, 540), QSizeF(800, 600), zoom),
              pictureRect(QSize(1920, 1080), QSizeF(800, 600), zoom));
    EXPECT_EQ(pictureRect(QSize(1600, 900), QSizeF(800, 600), {}), QRectF(0, 75, 800, 450));
}

TEST(RescueComparePane, TheDividerMovesZoomTogglesAndTheValueIsSpoken) {
    QImage original(1600, 900, QImage::Format_RGB32);
    original.fill(Qt::darkBlue);
    RescueComparePane pane(original, std::nullopt);
    pane.resize(820, 520);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    EXPECT_EQ(pane.originalCaption()->text(), "Original  1600×900");
    EXPECT_EQ(pane.rescueCaption()->text(), "Creative upscale");
    EXPECT_FALSE(pane.fitButton()->isVisible());

    QWidget* area = pane.pictureArea();
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(area);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), "Before and after");
    EXPECT_EQ(spoken->text(QAccessible::Value), "Divider at 50 percent");

    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(area->width() * 3 / 10, 40));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() * 3 / 10, 40));
    EXPECT_NEAR(pane.split(), 0.3, 0.01);
    EXPECT_EQ(pane.zoom().scale, 1.0);
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(area->width() * 3 / 10, area->height() / 5));
    EXPECT_EQ(pane.zoom().scale, 2.5);
    EXPECT_TRUE(pane.fitButton()->isVisible());
    pane.fitButton()->click();
    EXPECT_EQ(pane.zoom().scale, 1.0);
    EXPECT_FALSE(pane.fitButton()->isVisible());

    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 40));
    QTest::mouseMove(area, QPoint(area->width() + 40, 40));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() + 40, 40));
    EXPECT_DOUBLE_EQ(pane.split(), 0.96);
    EXPECT_EQ(spoken->text(QAccessible::Value), "Divider at 96 percent");
}

} // namespace
} // namespace quillmark
