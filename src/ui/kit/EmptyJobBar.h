#pragma once

// The "What to run" bar of a project that has a master but nothing found
// yet: a short note and one button per separate job, wrapping onto further
// rows when the bar is narrow. Each button starts its job on the model,
// which reports refusals and progress in the status line.

#include <QWidget>

namespace quillmark {

class AppState;
class StudioGhostButton;

class EmptyJobBar : public QWidget {
    Q_OBJECT

  public:
    explicit EmptyJobBar(AppState& state, QWidget* parent = nullptr);

    // The job buttons in their order.
    QList<StudioGhostButton*> buttons() const { return buttons_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QList<StudioGhostButton*> buttons_;
};

} // namespace quillmark
