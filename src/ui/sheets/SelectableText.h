#pragma once

// A few lines of muted text the user can select and copy (a path, a
// command). Long words such as paths wrap anywhere, as the text would not
// fit otherwise; with a line limit, what does not fit is cut. The colour
// follows the appearance.

#include <QPlainTextEdit>

namespace quillmark {

class SelectableText : public QPlainTextEdit {
    Q_OBJECT

  public:
    // `maxLines` 0: as many lines as the text needs.
    SelectableText(const QFont& font, int maxLines = 0, QWidget* parent = nullptr);

    void setShownText(const QString& text);
    QString shownText() const { return toPlainText(); }
    void applyColours();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int lineCount(int width) const;

    int maxLines_;
};

} // namespace quillmark
