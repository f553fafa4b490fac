/*
 * Dresses a QDialog as a sheet over its window. A Backdrop child shades the whole window and
 * swallows its presses, an Edge child draws a one-pixel border over the sheet, and the dialog
 * loses its title bar. One event filter on both widgets keeps the backdrop sized to the window and
 * the edge sized and on top of the sheet. The same filter keeps the sheet centred near the
 * window's top and repaints both on palette changes. The object is a child of the sheet; its
 * destructor deletes the backdrop, which un-dims the window.
 */
#include "ui/shell/SheetChrome.h"

#include <algorithm>

#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "ui/kit/StudioPalette.h"

namespace quillmark {
namespace {

// Lays a shade over the whole window and takes the clicks meant for it.
class Backdrop : public QWidget {
  public:
    explicit Backdrop(QWidget* window) : QWidget(window) {
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window->rect());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QColor shade(0, 0, 0);
        // A light palette gets a lighter shade, 28% black, than a dark one at 50%.
        shade.setAlphaF(StudioPalette::isLight() ? 0.28f : 0.5f);
        QPainter(this).fillRect(rect(), shade);
    }
    // Accepting the press keeps it from reaching the window's widgets beneath while the sheet is
    // open.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

// The sheet's edge, drawn over its content; it takes no clicks.
class Edge : public QWidget {
  public:
    explicit Edge(QWidget* sheet) : QWidget(sheet) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(sheet->rect());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor line = StudioPalette::ink();
        line.setAlphaF(StudioPalette::isLight() ? 0.28f : 0.24f);
        painter.setPen(QPen(line, 1));
        // Inset by half a pixel so the 1-pixel pen falls on whole pixels inside the widget instead
        // of straddling its edge.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

SheetChrome::SheetChrome(QWidget* window, QDialog* sheet) : QObject(sheet), window_(window), sheet_(sheet) {
    sheet->setWindowFlags(sheet->windowFlags() | Qt::FramelessWindowHint);
    backdrop_ = new Backdrop(window);
    // Raised so the shade covers the window's existing children.
    backdrop_->raise();
    backdrop_->show();
    edge_ = new Edge(sheet);
    edge_->raise();
    window->installEventFilter(this);
    sheet->installEventFilter(this);
    place();
}

SheetChrome::~SheetChrome() {
    // Guarded because the window may be destroyed before the sheet.
    if (window_)
        window_->removeEventFilter(this);
    // The backdrop is the window's child, not this object's, so it is deleted explicitly; if the
    // window already took it, the QPointer is null and this does nothing.
    delete backdrop_.data();
}

bool SheetChrome::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == window_ && (type == QEvent::Resize || type == QEvent::Move)) {
        if (backdrop_)
            backdrop_->setGeometry(window_->rect());
        place();
    } else if (watched == sheet_ && (type == QEvent::Resize || type == QEvent::Show)) {
        if (edge_) {
            edge_->setGeometry(sheet_->rect());
            // Raised again on each resize or show so children added to the sheet later stay
            // beneath the edge.
            edge_->raise();
        }
        // Placement depends on the sheet's size, so it is redone when the sheet shows; a resize
        // alone only refits the edge.
        if (type == QEvent::Show)
            place();
    } else if (type == QEvent::ApplicationPaletteChange || type == QEvent::PaletteChange) {
        if (backdrop_)
            backdrop_->update();
        if (edge_)
            edge_->update();
    }
    // The filter only observes; every event is passed on.
    return QObject::eventFilter(watched, event);
}

void SheetChrome::place() {
    if (!window_ || !sheet_)
        return;
    const QSize size = sheet_->size();
    // Example: a 1000x700 window and a 600x400 sheet give x = 200 and y = min(48, 300) = 48; a
    // 500-high sheet in a 520-high window gives y = 20, and a sheet taller than the window gets y
    // = 0.
    const int x = (window_->width() - size.width()) / 2;
    const int y = std::max(0, std::min(topOffset, window_->height() - size.height()));
    sheet_->move(window_->mapToGlobal(QPoint(x, y)));
}

void SheetChrome::lift(QDialog* sheet) {
    // Deleting the dialog's direct SheetChrome children runs their destructors, which remove the
    // backdrop while the dialog itself lives on.
    qDeleteAll(sheet->findChildren<SheetChrome*>(Qt::FindDirectChildrenOnly));
}

} // namespace quillmark
