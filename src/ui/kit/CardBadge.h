#pragma once

// A small tag laid over cards: a short word at 10 points on the canvas
// colour at 82 % opacity, in a 3-point rounded rectangle, optionally
// outlined. The badges below are its two kinds.

#include <QWidget>

#include "ui/kit/StudioRoles.h"

class QPainter;

namespace quillmark {

// The badge's size for a text in its font, and the badge drawn into `box`,
// for cards that paint their badges themselves.
QSize cardBadgeSize(const QString& text);
void paintCardBadge(QPainter& painter, const QRectF& box, const QString& text, const QColor& textColor,
                    bool outlined);

class CardBadge : public QWidget {
    Q_OBJECT

  public:
    CardBadge(QString text, StudioRole textRole, bool outlined, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QColor textColor() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QString text_;
    StudioRole textRole_;
    bool outlined_;
};

} // namespace quillmark
