#pragma once

// A still wall under its status strip: the status line (with a spinner while
// the project is busy, else the wall's description), the project's last
// error once its job is over, then the wall taking the rest of the space.

#include <string>

#include <QWidget>

namespace quillmark {

class AppState;
class BarProgressStrip;
class InterruptedJobBanner;
class StudioText;

class StillsFrame : public QWidget {
    Q_OBJECT

  public:
    StillsFrame(AppState& state, std::string description, QWidget* content, QWidget* parent = nullptr);

    StudioText* statusText() const { return text_; }
    QWidget* spinner() const { return spinner_; }
    // Shown only with an error to show.
    QWidget* errorBox() const { return errorBox_; }
    InterruptedJobBanner* errorBanner() const { return banner_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    AppState& state_;
    std::string description_;
    QWidget* spinner_;
    StudioText* text_;
    QWidget* errorBox_;
    InterruptedJobBanner* banner_;
};

} // namespace quillmark
