#pragma once

// The caption layer of a phone preview: the caption line styled per caption
// style and font, sitting 18 points above the bottom of the screen.

#include <QString>
#include <QWidget>

#include "model/CaptionFont.h"
#include "model/social/CaptionStyle.h"

namespace quillmark {

class CaptionOverlay : public QWidget {
    Q_OBJECT

  public:
    explicit CaptionOverlay(QWidget* parent = nullptr);

    void setCaption(const QString& caption, CaptionStyle style, CaptionFont font);
    const QString& caption() const { return caption_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    CaptionStyle style_ = CaptionStyle::clean;
    CaptionFont font_ = CaptionFont::grotesk;
};

} // namespace quillmark
