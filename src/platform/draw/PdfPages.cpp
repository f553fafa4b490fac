/*
 * Keeps a PDF writer, its painter and the memory buffer it writes into together in one heap-held
 * state. The constructor opens the buffer, sets up the writer and starts the painter. nextPage and
 * finish act only while the painter is open, and finish ends painting, closes the buffer and
 * returns its bytes. A separate helper shrinks pictures before drawing them.
 */
#include "platform/draw/PdfPages.h"

#include <cmath>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace quillmark::draw {

namespace {
constexpr int pointsPerInch = 72;
constexpr double picturePixelsPerPoint = 2.0;
} // namespace

struct PdfPages::State {
    QByteArray bytes;
    // The buffer wraps `bytes`, so it must be declared after `bytes`, since members are built in
    // declaration order.
    QBuffer buffer{&bytes};
    // Declared between the buffer and the painter, so on destruction the painter goes first, then
    // the writer, then the buffer it writes to.
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    bool open = false;
};

PdfPages::PdfPages() : state_(std::make_unique<State>()) {
    // If the buffer cannot open, the writer stays null and `open` stays false, so nextPage and
    // finish do nothing.
    if (!state_->buffer.open(QIODevice::WriteOnly))
        return;
    state_->writer = std::make_unique<QPdfWriter>(&state_->buffer);
    QPdfWriter& writer = *state_->writer;
    // At 72 dots per inch one drawing unit is one point, which matches pageWidth and pageHeight.
    writer.setResolution(pointsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setTitle(QString());
    writer.setCreator(QString());
    state_->open = state_->painter.begin(&writer);
    if (state_->open)
        state_->painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

// Ends a painter that finish never ended, so the writer is not destroyed while drawing is still
// active.
PdfPages::~PdfPages() {
    if (state_->painter.isActive())
        state_->painter.end();
}

bool PdfPages::isOpen() const {
    return state_->open;
}

QPainter& PdfPages::painter() {
    return state_->painter;
}

bool PdfPages::nextPage() {
    return state_->open && state_->writer->newPage();
}

QByteArray PdfPages::finish() {
    if (!state_->open || !state_->painter.end())
        return {};
    // `open` is cleared so that a second call to finish returns empty instead of ending the
    // painter twice.
    state_->open = false;
    state_->buffer.close();
    return state_->bytes;
}

void drawPictureAtPrintSize(QPainter& painter, const QImage& picture, const QRectF& target) {
    if (picture.isNull() || target.isEmpty())
        return;
    // The limit is two pixels per point: a target of 100 by 50 points allows at most 200 by 100
    // pixels. Only a larger picture is scaled down, ignoring aspect, since drawImage stretches it
    // to the target anyway.
    const int width = std::max(1, static_cast<int>(std::ceil(target.width() * picturePixelsPerPoint)));
    const int height = std::max(1, static_cast<int>(std::ceil(target.height() * picturePixelsPerPoint)));
    const QImage reduced =
        (picture.width() > width || picture.height() > height)
            ? picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            : picture;
    painter.drawImage(target, reduced);
}

} // namespace quillmark::draw
