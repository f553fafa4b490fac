#pragma once

// Announcement print one-sheets: a still on a black sheet with the artist's
// name set large, the song below it and a small line with the release date
// and the studio, in three layouts.

#include <string>
#include <string_view>

#include <QImage>
#include <QPainter>
#include <QRectF>

#include "model/PrintLayout.h"
#include "model/QuillmarkProject.h"
#include "model/StudioProfile.h"

namespace quillmark::MediaExporter {

struct PrintSheetHeader {
    std::string artist; // trimmed
    std::string song;   // trimmed
    std::string date;   // the release date, long form
    std::string studio; // trimmed

    bool operator==(const PrintSheetHeader&) const = default;
};

// Where the parts of a layout go, in units of the canvas measured from its
// lower-left corner.
struct PrintSheetGeometry {
    int width = 0;
    int height = 0;
    QRectF pictureArea;          // y-up
    double blackedOutHeight = 0; // the lower part of the picture covered again
    QRectF textBlock;            // y-up
    double titleSize = 0;
    double ruleY = 0;
};
PrintSheetGeometry printSheetGeometry(PrintLayout layout);

// The song line's size under a title size: 0.32 of it, at least 22.
double printSongSize(double titleSize);

PrintSheetHeader printSheetHeader(const QuillmarkProject& project, const StudioProfile& studio);

// The drawn sheet at one pixel per unit; the caller writes it as a JPEG.
// Never fails: a canvas that cannot be drawn gives the picture back.
QImage printSheetJPEG(const QImage& picture, PrintLayout layout, const PrintSheetHeader& header);

// "<prefix>-print-<index + 1, two digits at least>-<layout>.jpg"; the prefix
// is made safe for a file name, "print" when empty.
std::string printFileName(std::string_view prefix, int index, PrintLayout layout);

// Draws the picture so that it covers `area` (painter coordinates), cut at its edges.
void drawAspectFill(QPainter& painter, const QImage& picture, const QRectF& area);

// Draws title, song and caption into a text block given y-up on a canvas `canvasHeight` high.
void drawPrintCaption(QPainter& painter, const PrintSheetHeader& header, Qt::Alignment alignment,
                      const QRectF& block, double canvasHeight, double titleSize);

} // namespace quillmark::MediaExporter
