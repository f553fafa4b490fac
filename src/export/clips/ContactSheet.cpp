/*
 * Builds a PDF contact sheet of the exported pictures, twelve to a page in three columns with each
 * label under its picture. Every page gets a dark background, an accent band with the studio line
 * and optional logo, the project title and a numbered footer. Positions are in a y-up page space
 * that draw::YUpSpace maps to painter rectangles. An empty list still gives one page holding only
 * the heading. The finished document is written atomically, and every failure surfaces as
 * cannotCreatePDF.
 */
#include "export/clips/ContactSheet.h"

#include <charconv>

#include <fmt/format.h>

#include "export/clips/MediaExporterError.h"
#include "export/clips/PackFileHelpers.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Fitting.h"
#include "platform/draw/PdfPages.h"
#include "platform/draw/TextFrame.h"
#include "platform/draw/YUpSpace.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/image/ImageFiles.h"

namespace quillmark::MediaExporter {

namespace {

// Twelve cells in three columns give four rows per page.
constexpr int cellsPerPage = 12;
constexpr int columns = 3;

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor grey(double white) {
    const auto value = static_cast<float>(white);
    return QColor::fromRgbF(value, value, value);
}

// The studio logo through its saved grant; a stale or unreadable grant gives none.
// Text from the top of a frame 2.2 × size high; what does not fit is left out.
void drawSheetText(QPainter& painter, const draw::YUpSpace& space, std::string_view text, const QColor& color,
                   double x, double y, double size, double width) {
    draw::TextFrameStyle style;
    style.font = draw::namedFont("Helvetica", size);
    style.color = color;
    draw::drawTextFrame(painter, qText(text), style, space.rect(x, y, width, 2.2 * size));
}

struct SheetTexts {
    std::string studioLine;
    std::string title;
    std::string footerStart;
};

void drawHeading(QPainter& painter, const draw::YUpSpace& space, const SheetTexts& texts,
                 const QColor& accent, const std::optional<QImage>& logo) {
    painter.fillRect(space.rect(0, 0, draw::PdfPages::pageWidth, draw::PdfPages::pageHeight), grey(0.075));
    // The accent band is 32 points high, starting at 760 in y-up space, with the studio line and
    // logo drawn inside it.
    painter.fillRect(space.rect(0, 760, 612, 32), accent);
    drawSheetText(painter, space, texts.studioLine, Qt::white, 28, 768, 14, 550);
    // A null image is treated like no logo at all.
    if (logo && !logo->isNull()) {
        const QRectF box = space.rect(480, 764, 104, 23);
        draw::drawPictureAtPrintSize(painter, *logo, draw::aspectFitRect(logo->size(), box));
    }
    drawSheetText(painter, space, texts.title, Qt::white, 28, 735, 18, 550);
}

} // namespace

// Example: index 4 gives column 1 and row 1, so x = 218 and y = 405; the last row (indices 9 to
// 11) sits at y = 75.
SheetRect contactCellRect(int indexOnPage) {
    const int column = indexOnPage % columns;
    const int row = indexOnPage / columns;
    return {28.0 + 190.0 * column, 570.0 - 165.0 * row, 176, 142};
}

QColor accentColor(std::string_view hex) {
    // Leading and trailing '#' are stripped, so "##ff0000#" leaves "ff0000".
    const auto first = hex.find_first_not_of('#');
    const auto last = hex.find_last_not_of('#');
    const std::string_view digits =
        first == std::string_view::npos ? std::string_view() : hex.substr(first, last - first + 1);
    std::uint32_t value = 0;
    if (digits.size() == 6) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        // Example: "#3A7BD5" parses to 0x3A7BD5, giving red 58, green 123 and blue 213.
        if (error == std::errc() && end == digits.data() + digits.size())
            return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }
    // Any other length or a non-hex digit gives this fixed fallback colour.
    return QColor::fromRgbF(0.345f, 0.651f, 1.0f);
}

void writeContactSheet(const std::vector<ContactImage>& items, const std::filesystem::path& destination,
                       const QuillmarkProject& project, const StudioProfile& studio) {
    draw::PdfPages pages;
    if (!pages.isOpen())
        throw MediaExporterError::cannotCreatePDF();
    QPainter& painter = pages.painter();
    const draw::YUpSpace space(draw::PdfPages::pageHeight);
    const QColor accent = accentColor(studio.accentHex);
    const std::optional<QImage> logo = loadImage(studio.logoBookmark);
    // With no studio name, the heading shows "Quillmark" and the footer "Studio pack".
    const SheetTexts texts{studio.name.empty() ? "Quillmark" : studio.name, project.title(),
                           (studio.name.empty() ? "Studio pack" : studio.name) + " • " + project.title()};

    // An empty list still draws one heading-only page, without a footer.
    if (items.empty())
        drawHeading(painter, space, texts, accent, logo);
    for (std::size_t start = 0; start < items.size(); start += cellsPerPage) {
        // The first page is already open, so a new page is started only for each later group of
        // twelve.
        if (start > 0 && !pages.nextPage())
            throw MediaExporterError::cannotCreatePDF();
        drawHeading(painter, space, texts, accent, logo);
        const std::size_t end = std::min(items.size(), start + cellsPerPage);
        for (std::size_t index = start; index < end; ++index) {
            const SheetRect cell = contactCellRect(static_cast<int>(index - start));
            // A picture that cannot be read leaves its cell empty but still labelled.
            if (const auto picture = image::readImage(items[index].url)) {
                // The picture is fitted in a 120-point area that starts 22 points above the cell's
                // bottom, leaving room for the label at 4 points.
                const QRectF area = space.rect(cell.x, cell.y + 22, cell.width, 120);
                draw::drawPictureAtPrintSize(painter, *picture, draw::aspectFitRect(picture->size(), area));
            }
            drawSheetText(painter, space, items[index].label, grey(0.82), cell.x, cell.y + 4, 7.5,
                          cell.width);
        }
        // The page number is start / 12 + 1, so start 24 gives page 3.
        drawSheetText(painter, space,
                      fmt::format("{} • Page {}", texts.footerStart, start / cellsPerPage + 1), grey(0.55),
                      28, 18, 7, 550);
    }

    const QByteArray document = pages.finish();
    // An empty result counts as failure, just like a page that could not be opened.
    if (document.isEmpty())
        throw MediaExporterError::cannotCreatePDF();
    try {
        writeFileAtomically(destination, std::string_view(document.constData(), document.size()));
    } catch (const FileOperationError&) {
        // The file error is kept nested inside the PDF error.
        std::throw_with_nested(MediaExporterError::cannotCreatePDF());
    }
}

} // namespace quillmark::MediaExporter
