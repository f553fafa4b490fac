#pragma once

// The small "New" tag on items the latest pack run made.

#include <QWidget>

namespace quillmark {

class FreshBadge : public QWidget {
    Q_OBJECT

  public:
    explicit FreshBadge(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillmark
