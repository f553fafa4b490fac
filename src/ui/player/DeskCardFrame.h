#pragma once

// The rounded card of the desks: the card fill edged with the palette's
// card outline, stroked 1 pt, at the card's corner radius.

#include <QWidget>

class QPainter;

namespace quillmark {

class DeskCardFrame : public QWidget {
    Q_OBJECT

  public:
    DeskCardFrame(double cornerRadius, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double cornerRadius_;
};

// Strokes the 1-pt card outline inside `rect`, so the whole line is seen.
void paintDeskCardOutline(QPainter& painter, const QRectF& rect, double cornerRadius);

} // namespace quillmark
