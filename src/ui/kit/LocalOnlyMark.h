#pragma once

// The quiet "On this computer" mark at the foot of the sidebar: a small
// muted dot and the words, with a help text on where the work happens.

#include <QWidget>

namespace quillmark {

class LocalOnlyMark : public QWidget {
    Q_OBJECT

  public:
    static const QString text;
    static const QString help;

    explicit LocalOnlyMark(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace quillmark
