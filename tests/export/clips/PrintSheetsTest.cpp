/*
 * Tests the print-sheet helpers: file names, header text, the song size derived from each layout's
 * title size, and the pictures printSheetJPEG draws for the square, story and onesheet layouts. A
 * portrait with coloured bands shows through pixel probes which part of the source was kept, and
 * counts of whitish pixels show where text was drawn and where it must not be.
 */
#include "export/clips/PrintSheets.h"

#include <chrono>

#include <QPainter>
#include <gtest/gtest.h>

#include "platform/image/ImageFiles.h"
#include "support/TempHome.h"
#include "support/UtcZone.h"

namespace quillmark {
namespace {

using namespace std::chrono;
using namespace MediaExporter;

// A portrait picture: green top quarter, red middle, blue bottom quarter.
QImage bandedPortrait() {
    QImage picture(100, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 100, 100, Qt::green);
    painter.fillRect(0, 300, 100, 100, Qt::blue);
    return picture;
}

// The loose thresholds let a colour still count after the picture has been scaled and blended onto
// the sheet.
bool isRed(QColor c) {
    return c.red() > 200 && c.green() < 50 && c.blue() < 50;
}

bool isWhitish(QColor c) {
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

// Samples every second pixel in each direction, so a count is about a quarter of the area's
// whitish pixels; tests only compare it with zero or a lower bound.
int whitePixels(const QImage& sheet, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            count += isWhitish(sheet.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// The 0-based index prints as a 1-based number of at least two digits, so 99 gives 100.
TEST(PrintFileName, NumbersFromOneAndMakesThePrefixSafe) {
    struct Case {
        const char* prefix;
        int index;
        PrintLayout layout;
        const char* name;
    };
    // An empty prefix becomes "print", a slash becomes a dash, and "../.." gives a prefix with no
    // slash that does not begin with "..".
    for (const Case& c : {Case{"", 0, PrintLayout::square, "print-print-01-square.jpg"},
                          Case{"Nova", 9, PrintLayout::story, "Nova-print-10-story.jpg"},
                          Case{"Nova", 99, PrintLayout::onesheet, "Nova-print-100-onesheet.jpg"},
                          Case{"AC/DC", 1, PrintLayout::square, "AC-DC-print-02-square.jpg"},
                          Case{"../..", 0, PrintLayout::square, "-..-print-01-square.jpg"}})
        EXPECT_EQ(printFileName(c.prefix, c.index, c.layout), c.name) << c.prefix;
}

// Outer whitespace, including a newline and a tab, is trimmed from every field.
TEST(PrintSheetHeader, TrimsTheTextsAndWritesTheLongDate) {
    test::UtcZone zone;
    QuillmarkProject project;
    project.artist = "  Nova \n";
    project.song = "\tGlass Hours ";
    // 23:00 on June 5 in UTC; UtcZone keeps local time in UTC, so the long date stays June 5.
    project.releaseDate = sys_days{year{2024} / 6 / 5} + hours{23};
    StudioProfile studio;
    studio.name = " Lumen ";
    EXPECT_EQ(printSheetHeader(project, studio),
              (PrintSheetHeader{"Nova", "Glass Hours", "June 5, 2024", "Lumen"}));
}

// Each layout's title size maps to a fixed song size; a title size of 60 gives 22.
TEST(PrintSheetGeometry, SongSizeFollowsTheTitleSize) {
    EXPECT_DOUBLE_EQ(printSongSize(printSheetGeometry(PrintLayout::square).titleSize), 27.52);
    EXPECT_DOUBLE_EQ(printSongSize(printSheetGeometry(PrintLayout::story).titleSize), 24.96);
    EXPECT_DOUBLE_EQ(printSongSize(printSheetGeometry(PrintLayout::onesheet).titleSize), 29.44);
    EXPECT_DOUBLE_EQ(printSongSize(60), 22);
}

// The 1:4 portrait is cropped to fill the wide picture area, so all four corners and the centre
// land in the red middle band.
TEST(PrintSheet, SquareCoversThePictureAreaAboveTheRule) {
    const QImage sheet = printSheetJPEG(bandedPortrait(), PrintLayout::square,
                                        {"Nova", "Glass Hours", "June 5, 2024", "Lumen"});
    ASSERT_EQ(sheet.size(), QSize(2160, 2160));
    // Picture area y-up (0, 520, 2160, 1640): rows 0...1640 from the top, cut to the red middle.
    for (QPoint p : {QPoint(5, 3), QPoint(2155, 3), QPoint(1080, 820), QPoint(5, 1636), QPoint(2155, 1636)})
        EXPECT_TRUE(isRed(sheet.pixelColor(p))) << p.x() << "," << p.y();
    // Rule at y-up 488, 2 high: rows 1670...1672, from x = 80 to 2080, in gold.
    const QColor rule = sheet.pixelColor(1080, 1671);
    EXPECT_NEAR(rule.redF(), 0.78, 0.02);
    EXPECT_NEAR(rule.greenF(), 0.62, 0.02);
    EXPECT_NEAR(rule.blueF(), 0.28, 0.02);
    // At x = 40 the rule has not started, so the pixel is the sheet's black background.
    EXPECT_EQ(sheet.pixelColor(40, 1671), QColor(Qt::black));
    // Texts only inside the text block (80, 72, 2000, 380): rows 1708...2088.
    EXPECT_GT(whitePixels(sheet, QRect(80, 1708, 2000, 120)), 200); // the title, near the block's top
    // Neither the gap between the picture and the rule nor the strip below the text block may hold
    // any text.
    EXPECT_EQ(whitePixels(sheet, QRect(0, 1642, 2160, 60)), 0);
    EXPECT_EQ(whitePixels(sheet, QRect(0, 2090, 2160, 70)), 0);
}

// The story sheet is 2160x2700; the picture ends between rows 2070 and 2090, and black fills the
// part below it.
TEST(PrintSheet, StoryBlacksOutTheLowerPartAndLeavesOutEmptyTexts) {
    const QImage sheet = printSheetJPEG(bandedPortrait(), PrintLayout::story, {"Nova", "", "", ""});
    ASSERT_EQ(sheet.size(), QSize(2160, 2700));
    EXPECT_TRUE(isRed(sheet.pixelColor(5, 5)));
    EXPECT_TRUE(isRed(sheet.pixelColor(5, 2070)));
    // Below the picture the sheet is plain black.
    EXPECT_EQ(sheet.pixelColor(5, 2090), QColor(Qt::black));
    // Only the title: nothing in the song's rectangle or the caption's lines.
    EXPECT_GT(whitePixels(sheet, QRect(80, 2160, 2000, 110)), 100);
    // The song, date and studio are empty, so their lines must draw nothing.
    EXPECT_EQ(whitePixels(sheet, QRect(80, 2270, 2000, 350)), 0);
}

// The onesheet layout places the picture as a square inside a black margin and keeps every text
// line within the block's width.
TEST(PrintSheet, OneSheetWritesADecodableJpeg) {
    test::TempDir dir;
    const QImage sheet = printSheetJPEG(bandedPortrait(), PrintLayout::onesheet,
                                        {std::string(300, 'W'), "Glass Hours", "June 5, 2024", "Lumen"});
    ASSERT_EQ(sheet.size(), QSize(1650, 2550));
    // The picture: a 1450 square 100 from the left and 140 below the top edge.
    EXPECT_TRUE(isRed(sheet.pixelColor(102, 142)));
    EXPECT_EQ(sheet.pixelColor(98, 142), QColor(Qt::black));
    // A name too long for its line stays inside the block's width.
    EXPECT_EQ(whitePixels(sheet, QRect(0, 1650, 98, 900)), 0);
    EXPECT_EQ(whitePixels(sheet, QRect(1552, 1650, 98, 900)), 0);
    const auto path = dir.path() / printFileName("Nova", 0, PrintLayout::onesheet);
    // writeJpeg returns an empty string on success, and reading the file back must give the same
    // 1650x2550 size.
    ASSERT_EQ(image::writeJpeg(sheet, path, 0.94), "");
    const auto decoded = image::readImage(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), QSize(1650, 2550));
}

} // namespace
} // namespace quillmark
