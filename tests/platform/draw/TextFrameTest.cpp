/*
 * Tests the drawing helpers. They cover Helvetica's resolution through font configuration, y-up
 * rectangles on a flipped surface, wrapping and eliding text in a frame, and drawing a line band
 * under outlined text. They also make letter-size PDF pages.
 */
#include "platform/draw/TextFrame.h"

#include <QFontInfo>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/draw/Canvas.h"
#include "platform/draw/PdfPages.h"
#include "platform/draw/YUpSpace.h"

namespace quillmark::draw {
namespace {

// White text, so the drawing test can count fill pixels apart from the red stroke and the black
// canvas.
TextFrameStyle helvetica(double size) {
    TextFrameStyle style;
    style.font = namedFont("Helvetica", size);
    style.color = Qt::white;
    return style;
}

TEST(SheetFonts, HelveticaResolvesThroughTheFontConfiguration) {
    // The third argument asks for bold, and the resolved face must be a bold Nimbus Sans.
    const QFont font = namedFont("Helvetica", 14, true);
    EXPECT_TRUE(QFontInfo(font).family().startsWith("Nimbus Sans")) << QFontInfo(font).family().toStdString();
    EXPECT_TRUE(QFontInfo(font).bold());
}

TEST(YUpSpace, FlipsRectanglesAboutTheSurfaceHeight) {
    // A rectangle's top becomes 792 − y − height, so y 570 with height 142 gives 80. Point (10, 0)
    // lands at 792.
    const YUpSpace page(792);
    EXPECT_EQ(page.rect(0, 760, 612, 32), QRectF(0, 0, 612, 32));
    EXPECT_EQ(page.rect(28, 570, 176, 142), QRectF(28, 80, 176, 142));
    EXPECT_EQ(page.point(10, 0), QPointF(10, 792));
}

TEST(TextFrame, WrapsFromTheTopAndDropsLinesBelowTheFrame) {
    const QString text = "one two three four five six seven eight nine ten eleven twelve";
    // A 1000-point-tall frame, so every wrapped line fits.
    const QRectF frame(10, 20, 120, 1000);
    const auto all = layoutTextFrame(text, helvetica(20), frame);
    ASSERT_GE(all.size(), 4u);
    EXPECT_NEAR(all.front().rect.top(), frame.top(), 1.0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_GE(all[i].rect.left(), frame.left() - 0.5);
        EXPECT_LE(all[i].rect.right(), frame.right() + 0.5);
        if (i > 0) {
            EXPECT_GT(all[i].rect.top(), all[i - 1].rect.top());
        }
    }
    // The line pitch is measured from the first two line tops.
    const double lineHeight = all[1].rect.top() - all[0].rect.top();
    // A frame 2.2 lines tall keeps two lines, and the lines below it are dropped, not squeezed.
    const auto two = layoutTextFrame(text, helvetica(20), QRectF(10, 20, 120, 2.2 * lineHeight));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].text, all[1].text);

    TextFrameStyle eliding = helvetica(20);
    eliding.elideLastLine = true;
    // With eliding, the last kept line ends in an ellipsis and stays within the 120-point width,
    // allowing half a point.
    const auto elided = layoutTextFrame(text, eliding, QRectF(10, 20, 120, 2.2 * lineHeight));
    ASSERT_EQ(elided.size(), 2u);
    EXPECT_TRUE(elided[1].text.endsWith(QChar(0x2026))) << elided[1].text.toStdString();
    EXPECT_LE(elided[1].rect.width(), 120.5);
    // A frame 10 points tall cannot hold one line at 20 points, so no lines are laid out.
    EXPECT_TRUE(layoutTextFrame(text, helvetica(20), QRectF(0, 0, 120, 10)).empty());
}

TEST(TextFrame, CentresAndSpacesLetters) {
    TextFrameStyle centred = helvetica(30);
    centred.alignment = Qt::AlignHCenter;
    const QRectF frame(100, 0, 800, 100);
    const auto plain = layoutTextFrame("Nova", centred, frame);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_NEAR(plain[0].rect.center().x(), frame.center().x(), 1.0);
    centred.kern = 10;
    const auto spaced = layoutTextFrame("Nova", centred, frame);
    ASSERT_EQ(spaced.size(), 1u);
    // A kern of 10 for each of the four letters should widen the line by 40, within two points.
    EXPECT_NEAR(spaced[0].rect.width(), plain[0].rect.width() + 40, 2.0);
}

TEST(TextFrame, DrawsTheLineBandUnderAnOutlinedFill) {
    QImage canvas = makeCanvas(400, 100, QImage::Format_RGB32, Qt::black);
    TextFrameStyle style = helvetica(40);
    style.lineBackground = QColor(Qt::blue);
    style.lineBackgroundPadding = 6;
    style.strokeWidth = 4;
    style.strokeColor = Qt::red;
    QPainter painter(&canvas);
    // Returns the laid-out lines, whose rects give the band to inspect.
    const auto lines = drawTextFrame(painter, "HH", style, QRectF(20, 20, 360, 80));
    painter.end();
    ASSERT_EQ(lines.size(), 1u);
    const QRect band = lines[0].rect.toAlignedRect();
    // Three pixels left of the band lies within the 6-point padding, so it must be the blue
    // background.
    EXPECT_EQ(canvas.pixelColor(band.left() - 3, band.center().y()), QColor(Qt::blue));
    int red = 0;
    int white = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor c = canvas.pixelColor(x, y);
            // Red counts stroke pixels and white counts fill pixels. More than 50 of each shows
            // both the outline and the fill drawn inside the band.
            red += c.red() > 200 && c.green() < 60 ? 1 : 0;
            white += c.red() > 240 && c.green() > 240 && c.blue() > 240 ? 1 : 0;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(white, 50);
}

TEST(PdfPages, MakesLetterPagesInPoints) {
    PdfPages pages;
    ASSERT_TRUE(pages.isOpen());
    // A new PdfPages opens a US letter page measured in points, 612 by 792.
    EXPECT_EQ(pages.painter().device()->width(), 612);
    EXPECT_EQ(pages.painter().device()->height(), 792);
    ASSERT_TRUE(pages.nextPage());
    const QByteArray bytes = pages.finish();
    ASSERT_FALSE(bytes.isEmpty());
    // Finishing returns the document's bytes, which start with the PDF header.
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
}

} // namespace
} // namespace quillmark::draw
