/*
 * Tests the PDF contact sheet writer by reading the written file back with the poppler tools.
 * pdfinfo, pdftotext and pdftoppm give the page count, paper size, metadata, words and pixel
 * colours. The tests also check the accentColor and contactCellRect helpers that decide the
 * sheet's colour and grid. The fixture's project and studio names appear in the heading and the
 * footer, and picture() writes solid-colour images to use as items.
 */
#include "export/clips/ContactSheet.h"

#include <QImage>
#include <gtest/gtest.h>

#include "export/clips/MediaExporterError.h"
#include "support/DocumentTools.h"
#include "support/TempHome.h"

namespace quillmark {
namespace {

namespace fs = std::filesystem;
using MediaExporter::writeContactSheet;

// The red accent makes the band easy to find by pixel. The names give known strings for the
// heading and the footer.
class ContactSheet : public ::testing::Test {
  protected:
    ContactSheet() {
        project.artist = "Nova";
        project.song = "Glass Hours";
        studio.name = "Lumen Works";
        studio.accentHex = "#FF0000";
    }

    fs::path picture(const std::string& name, int width, int height, QColor colour) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const fs::path path = dir.path() / name;
        // Qt picks the image format from the file extension, so ".jpg" and ".png" names give those
        // formats.
        EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
        return path;
    }

    std::string info(const fs::path& pdf) { return test::runTool("pdfinfo", {pdf.string()}).output; }
    std::string text(const fs::path& pdf, int page) {
        return test::runTool("pdftotext",
                             {"-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"})
            .output;
    }
    // Rendering at 72 dpi makes one pixel equal one PDF point, so a letter page becomes 612 × 792
    // pixels. With -singlefile, pdftoppm writes stem.png with no page suffix.
    QImage render(const fs::path& pdf, int page) {
        const fs::path stem = dir.path() / ("page" + std::to_string(page));
        test::runTool("pdftoppm", {"-r", "72", "-f", std::to_string(page), "-l", std::to_string(page), "-png",
                                   "-singlefile", pdf.string(), stem.string()});
        return QImage(QString::fromStdString(stem.string() + ".png"));
    }

    test::TempDir dir;
    QuillmarkProject project;
    StudioProfile studio;
};

TEST_F(ContactSheet, WithoutItemsIsOnePageWithTheHeadingOnly) {
    QM_REQUIRE_POPPLER();
    const fs::path pdf = dir.path() / "contact-sheet.pdf";
    writeContactSheet({}, pdf, project, studio);
    const std::string details = info(pdf);
    EXPECT_NE(details.find("Pages:           1"), std::string::npos) << details;
    EXPECT_NE(details.find("612 x 792 pts (letter)"), std::string::npos) << details;
    // The writer always names a title entry; it stays empty.
    EXPECT_TRUE(details.find("Title:") == std::string::npos ||
                details.find("Title:           \n") != std::string::npos)
        << details;
    EXPECT_EQ(details.find("Author:"), std::string::npos) << details;
    const std::string words = text(pdf, 1);
    EXPECT_NE(words.find("Lumen Works"), std::string::npos) << words;
    EXPECT_NE(words.find("Nova — Glass Hours"), std::string::npos) << words;
    // An empty sheet carries no footer with a page number.
    EXPECT_EQ(words.find("Page"), std::string::npos) << words;
}

TEST_F(ContactSheet, ThirteenItemsMakeTwoPagesOfCellsInTheirPlaces) {
    QM_REQUIRE_POPPLER();
    std::vector<ContactImage> items;
    // The twelve grey stills fill page one, which holds twelve cells. The wide and missing items
    // therefore land on page two as cells 0 and 1.
    for (int i = 0; i < 12; ++i)
        items.push_back({picture("s" + std::to_string(i) + ".jpg", 400, 300, QColor(128, 128, 128)),
                         "00:0" + std::to_string(i % 10) + ".000  still"});
    // A very wide picture: fitted to the cell's width and centred in its picture area.
    items.push_back({picture("wide.png", 880, 100, Qt::green), "wide one"});
    // No file exists at this path. Its caption is still printed, and its picture area is left as
    // background.
    items.push_back({dir.path() / "missing.jpg", "missing one"});
    const fs::path pdf = dir.path() / "contact-sheet.pdf";
    writeContactSheet(items, pdf, project, studio);

    EXPECT_NE(info(pdf).find("Pages:           2"), std::string::npos);
    const std::string second = text(pdf, 2);
    EXPECT_NE(second.find("wide one"), std::string::npos);
    EXPECT_NE(second.find("missing one"), std::string::npos);
    EXPECT_NE(second.find("Lumen Works • Nova — Glass Hours • Page 2"), std::string::npos) << second;

    const QImage page = render(pdf, 2);
    ASSERT_EQ(page.size(), QSize(612, 792));
    // The band in the accent colour; the page background grey 0.075.
    EXPECT_EQ(page.pixelColor(300, 4).red(), 255);
    EXPECT_LT(page.pixelColor(300, 4).green(), 10);
    // The background grey is 0.075 × 255 ≈ 19.
    EXPECT_NEAR(page.pixelColor(600, 400).red(), 19, 2);
    // Cell 0 at (28, 570): picture area (28, 592, 176, 120), i.e. rows 80...200 from the top. The
    // 176 × 20 picture lies across the middle, rows 130...150.
    EXPECT_GT(page.pixelColor(40, 140).green(), 200);
    EXPECT_LT(page.pixelColor(40, 140).red(), 60);
    // Row 100 lies inside cell 0's picture area but above the fitted 20-pixel strip, so it shows
    // background.
    EXPECT_NEAR(page.pixelColor(40, 100).green(), 19, 3);
    // Cell 1 (missing picture): its area stays the background.
    EXPECT_NEAR(page.pixelColor(300, 140).red(), 19, 3);

    const QImage first = render(pdf, 1);
    // Item 4 sits in column 1, row 1 at (218, 405): picture rows 245...365, columns 218...394.
    EXPECT_NEAR(first.pixelColor(306, 305).red(), 128, 12);
}

// The destination's parent is a regular file, so no PDF can be created there.
TEST_F(ContactSheet, AnUnwritableDestinationIsThePdfError) {
    const fs::path file = test::writeTextFile(dir.path() / "file", "x");
    try {
        writeContactSheet({}, file / "contact-sheet.pdf", project, studio);
        FAIL() << "no error";
    } catch (const MediaExporterError& error) {
        EXPECT_EQ(error.value(), MediaExporterError::Case::cannotCreatePDF);
    }
}

// Runs of '#' are dropped at either end, and exactly six hex digits of either case are read. A
// short, long, non-hex or signed value falls back to the default, which is built from floats.
TEST(AccentColor, ReadsSixHexDigitsElseTheDefault) {
    const QColor expected = QColor::fromRgb(0x58, 0xA6, 0xFF);
    for (const char* text : {"#58A6FF", "58a6ff", "##58A6FF##"})
        EXPECT_EQ(MediaExporter::accentColor(text), expected) << text;
    const QColor fallback = QColor::fromRgbF(0.345f, 0.651f, 1.0f);
    for (const char* text : {"#FFF", "#GGHHII", "", "#58A6FF0", "#+58A6F"})
        EXPECT_EQ(MediaExporter::accentColor(text), fallback) << text;
}

// Cells are 176 × 142 in three columns with a step of 190 (x = 28, 218, 408). Rows have a step of
// 165 and run down from y = 570, with y measured from the bottom. Index 11 is column 11 % 3 = 2
// and row 11 / 3 = 3, giving x = 408 and y = 570 − 3 × 165 = 75.
TEST(ContactCells, FollowTheGridOfThreeByFour) {
    EXPECT_EQ(MediaExporter::contactCellRect(0), (MediaExporter::SheetRect{28, 570, 176, 142}));
    EXPECT_EQ(MediaExporter::contactCellRect(4), (MediaExporter::SheetRect{218, 405, 176, 142}));
    EXPECT_EQ(MediaExporter::contactCellRect(11), (MediaExporter::SheetRect{408, 75, 176, 142}));
}

} // namespace
} // namespace quillmark
