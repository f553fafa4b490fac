#pragma once

// The burn-in preview of a clip: one caption line at the bottom of the
// clip's picture, in the clip's caption font on a dark plate. It wraps
// inside the plate rather than being cut, and takes no clicks, so they
// reach the picture and the host beneath it.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "model/CaptionFont.h"

namespace quillmark {

class ClipLyricOverlay : public QWidget {
    Q_OBJECT

  public:
    explicit ClipLyricOverlay(QWidget* parent = nullptr);

    // An empty text shows nothing.
    void setCaption(const QString& text, CaptionFont font);
    const QString& text() const { return text_; }
    CaptionFont captionFont() const { return font_; }

    // Where the plate sits for the current size and text; empty without text.
    QRectF plateRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    CaptionFont font_ = CaptionFont::grotesk;
    QFont face_;
};

} // namespace quillmark
