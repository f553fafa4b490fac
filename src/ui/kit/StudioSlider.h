#pragma once

// A continuous slider over a range of real values: a thin track filled in
// the studio gold up to a round knob. It reports the user's moves through `valueEdited`; `setValue`
// shows a value (held within the range) without reporting it. Assistive
// technology reads its position as a whole percentage of the range's value.

#include <QSlider>

namespace quillmark {

class StudioSlider : public QSlider {
    Q_OBJECT

  public:
    StudioSlider(double minimum, double maximum, const QString& accessibleName, QWidget* parent = nullptr);

    double realValue() const;
    void setRealValue(double value);
    double minimumReal() const { return minimum_; }
    double maximumReal() const { return maximum_; }

  signals:
    void valueEdited(double value);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void tint();

    double minimum_;
    double maximum_;
    bool showing_ = false;
};

} // namespace quillmark
