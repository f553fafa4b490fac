#pragma once

// The toolbar's compact appearance switch: a round button showing the sun
// under the light appearance and the moon under the dark one; a press
// switches the model's appearance to the other.

#include <QAbstractButton>

namespace quillmark {

class AppState;

class CompactAppearanceToggle : public QAbstractButton {
    Q_OBJECT

  public:
    explicit CompactAppearanceToggle(AppState& state, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    AppState& state_;
};

} // namespace quillmark
