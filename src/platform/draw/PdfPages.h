#pragma once

// A PDF document of US Letter pages measured in points (72 per inch) with
// no margins and no title or author, drawn with one painter and handed back
// as bytes once finished.

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>

namespace quillmark::draw {

class PdfPages {
  public:
    static constexpr double pageWidth = 612;
    static constexpr double pageHeight = 792;

    // Opens the first page. `isOpen()` tells whether drawing could start.
    PdfPages();
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    bool isOpen() const;
    QPainter& painter();
    // Ends the current page and opens the next one.
    bool nextPage();
    // Ends the document and returns its bytes; empty when it could not be finished.
    QByteArray finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Draws `picture` stretched into `target`, first reduced to about twice the
// target's size in points, so a page does not carry full-size masters.
void drawPictureAtPrintSize(QPainter& painter, const QImage& picture, const QRectF& target);

} // namespace quillmark::draw
