/*
 * Lays out and draws announcement print sheets. printSheetGeometry gives each layout a fixed
 * canvas size and fixed regions, all in y-up units. printSheetJPEG makes a canvas of that size and
 * draws on it in this order: the picture filling its area, an optional black band, a gold rule,
 * and then the caption block through drawPrintCaption. Each y-up rectangle is turned into painter
 * coordinates by a YUpSpace built from the canvas height. printSheetHeader gathers the trimmed
 * texts and the long date that the caption uses, and printFileName names the file the caller
 * writes.
 */
#include "export/clips/PrintSheets.h"

#include <algorithm>

#include <fmt/format.h>

#include "export/clips/LongDate.h"
#include "model/CaptionFont.h"
#include "model/social/CaptionStyleFont.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/Fitting.h"
#include "platform/draw/TextFrame.h"
#include "platform/draw/YUpSpace.h"
#include "platform/foundation/SafeName.h"
#include "platform/foundation/Text.h"

namespace quillmark::MediaExporter {

namespace {

constexpr double kernUnit = 13.0;

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont captionFont(CaptionFont font, CaptionStyle style, double size) {
    return lookUpFont(fontRequest(font, size, typeSetting(style)));
}

} // namespace

PrintSheetGeometry printSheetGeometry(PrintLayout layout) {
    switch (layout) {
    case PrintLayout::square:
        return {2160, 2160, QRectF(0, 520, 2160, 1640), 0, QRectF(80, 72, 2000, 380), 86, 488};
    case PrintLayout::story:
        return {2160, 2700, QRectF(0, 0, 2160, 2700), 620, QRectF(80, 80, 2000, 460), 78, 588};
    case PrintLayout::onesheet:
        return {1650, 2550, QRectF(100, 960, 1450, 1450), 0, QRectF(100, 120, 1450, 680), 92, 860};
    }
    // Reached only for a layout value outside the three cases, which then gets the square
    // geometry.
    return printSheetGeometry(PrintLayout::square);
}

double printSongSize(double titleSize) {
    // A title at 86 gives a 27.52 song line. A title at 60 gives 19.2, which is raised to 22.
    return std::max(0.32 * titleSize, 22.0);
}

PrintSheetHeader printSheetHeader(const QuillmarkProject& project, const StudioProfile& studio) {
    return {trimmed(project.artist), trimmed(project.song), longDateText(project.releaseDate),
            trimmed(studio.name)};
}

std::string printFileName(std::string_view prefix, int index, PrintLayout layout) {
    const std::string safePrefix = safeFileName(prefix, "print");
    // The index is zero-based, so index 0 gives "-print-01-" and index 11 gives "-print-12-".
    // Padding to two digits never cuts a longer number: 99 gives "100".
    return fmt::format("{}-print-{:02d}-{}.jpg", safePrefix, index + 1, fileKey(layout));
}

void drawAspectFill(QPainter& painter, const QImage& picture, const QRectF& area) {
    if (picture.isNull())
        return;
    // save and restore keep the clip rectangle from reaching any later drawing on the same
    // painter.
    painter.save();
    painter.setClipRect(area);
    // The clip set above cuts off any part of the fill rectangle that lies outside area.
    painter.drawImage(draw::aspectFillRect(picture.size(), area), picture);
    painter.restore();
}

void drawPrintCaption(QPainter& painter, const PrintSheetHeader& header, Qt::Alignment alignment,
                      const QRectF& block, double canvasHeight, double titleSize) {
    // Positions below are y-up inside the block: the title is at its top, the song under it and
    // the caption along its bottom. space.rect flips each one into painter coordinates.
    const draw::YUpSpace space(canvasHeight);
    const double x = block.x();
    const double y = block.y();
    const double w = block.width();
    const double h = block.height();

    draw::TextFrameStyle title;
    title.font = captionFont(CaptionFont::didot, CaptionStyle::poster, titleSize);
    title.alignment = alignment;
    title.kern = titleSize / kernUnit * 1.6;
    title.elideLastLine = true;
    title.keepFirstLine = true;
    // The title frame runs from titleSize + 12 below the block's top to 12 above it. For square
    // (block y 72, h 380, size 86) that is y 354 to 464.
    draw::drawTextFrame(painter, qText(header.artist.empty() ? "Untitled" : header.artist), title,
                        space.rect(x, y + h - titleSize - 12, w, titleSize + 24));

    if (!header.song.empty()) {
        const double songSize = printSongSize(titleSize);
        draw::TextFrameStyle song;
        song.font = captionFont(CaptionFont::grotesk, CaptionStyle::clean, songSize);
        song.alignment = alignment;
        song.kern = songSize / kernUnit * 0.4;
        song.elideLastLine = true;
        song.keepFirstLine = true;
        // The song frame's top sits titleSize + 40 below the block's top, leaving a 28-unit gap
        // under the title frame. For square with a 27.52 song that is y 282.48 to 326.
        draw::drawTextFrame(painter, qText(header.song), song,
                            space.rect(x, y + h - titleSize - 48 - songSize - 8, w, songSize + 16));
    }

    // Date first, then studio, and empty parts are skipped. One present part is shown alone, and
    // with none the caption line is not drawn.
    std::vector<std::string> captionParts;
    for (const std::string* part : {&header.date, &header.studio})
        if (!part->empty())
            captionParts.push_back(*part);
    if (!captionParts.empty()) {
        draw::TextFrameStyle caption;
        // The caption uses a fixed size of 16 in a 28-high frame on the block's bottom edge,
        // whatever the title size.
        caption.font = captionFont(CaptionFont::grotesk, CaptionStyle::clean, 16);
        caption.color = QColor::fromRgbF(0.72f, 0.72f, 0.72f);
        caption.alignment = alignment;
        caption.elideLastLine = true;
        caption.keepFirstLine = true;
        draw::drawTextFrame(painter, qText(joined(captionParts, "   ·   ")), caption,
                            space.rect(x, y, w, 28));
    }
}

QImage printSheetJPEG(const QImage& picture, PrintLayout layout, const PrintSheetHeader& header) {
    const PrintSheetGeometry geometry = printSheetGeometry(layout);
    QImage canvas = draw::makeCanvas(geometry.width, geometry.height);
    // Both early returns give back the input picture untouched, with no sheet drawn around it.
    if (canvas.isNull())
        return picture;
    const draw::YUpSpace space(geometry.height);
    QPainter painter(&canvas);
    if (!painter.isActive())
        return picture;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);

    const QRectF& area = geometry.pictureArea;
    // The picture is drawn first, so the black band, the rule and the text all paint over it.
    drawAspectFill(painter, picture, space.rect(area.x(), area.y(), area.width(), area.height()));
    // Only story has a positive height (620). Its picture covers the whole 2700-high canvas, and
    // the lowest 620 units are blacked out, so its text block (y 80 to 540) sits on black.
    if (geometry.blackedOutHeight > 0)
        painter.fillRect(space.rect(0, 0, geometry.width, geometry.blackedOutHeight), Qt::black);
    // A 2-unit rule inset 80 from each side. For square it is at y 488, 36 above the text block's
    // top edge at 452.
    painter.fillRect(space.rect(80, geometry.ruleY, geometry.width - 160, 2),
                     QColor::fromRgbF(0.78f, 0.62f, 0.28f));
    drawPrintCaption(painter, header, Qt::AlignHCenter, geometry.textBlock, geometry.height,
                     geometry.titleSize);
    // The painter is ended before the canvas is returned, so every drawing step has finished on
    // it.
    painter.end();
    return canvas;
}

} // namespace quillmark::MediaExporter
