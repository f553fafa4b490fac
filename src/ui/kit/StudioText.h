#pragma once

// A block of studio text: a font, a colour role and a line limit. It wraps at
// its width, grows in height to show every line it is allowed, and ends a
// cut-off last line with an ellipsis. The colour follows the appearance.

#include <QWidget>

#include "ui/kit/StudioRoles.h"

namespace quillmark {

class StudioText : public QWidget {
    Q_OBJECT

  public:
    // `maxLines` 0 means as many lines as the text needs; 1 keeps one line at
    // its full width.
    StudioText(QString text, QFont font, StudioRole role, int maxLines = 0, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setRole(StudioRole role);
    StudioRole role() const { return role_; }
    QColor color() const;
    // Leading by default; a mark stretched across a row may sit trailing.
    void setAlignment(Qt::Alignment alignment);
    // The least height, for a heading that keeps its place with a short title.
    void setMinimumLineHeight(int height);

    // The lines the text takes at `width`, after the limit.
    int lineCountForWidth(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ != 1; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Laid {
        QStringList lines;
        bool cut = false;
    };
    Laid layOut(int width) const;

    QString text_;
    StudioRole role_;
    int maxLines_;
    int minimumHeight_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};

} // namespace quillmark
