#pragma once

// What the window shows while files are dragged over it: a faint accent
// wash, a 1-pt accent outline and "Release to load" in the middle. It lies
// over the whole window and lets every click and hover through.

#include <QWidget>

namespace quillmark {

class DropHighlight : public QWidget {
    Q_OBJECT

  public:
    static constexpr double washOpacity = 0.04;
    static constexpr double outlineOpacity = 0.45;

    explicit DropHighlight(QWidget* parent);

    static QString label() { return QStringLiteral("Release to load"); }

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillmark
