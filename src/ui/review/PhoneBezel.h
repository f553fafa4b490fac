#pragma once

// Laid over a phone's screen: paints the rounded body around the screen, the
// background outside the body's corners and the body's outline, so the screen
// below (a live picture included) shows through a rounded window.

#include <optional>

#include <QColor>
#include <QWidget>

namespace quillmark {

class PhoneBezel : public QWidget {
    Q_OBJECT

  public:
    struct Look {
        double bodyRadius = 22;
        double screenInset = 7;
        double screenRadius = 18;
        QColor body = Qt::black;
        QColor background;             // outside the body's corners
        std::optional<QColor> outline; // 1 point along the body's edge
    };

    explicit PhoneBezel(Look look, QWidget* parent = nullptr);
    void setLook(Look look);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Look look_;
};

} // namespace quillmark
