#pragma once

#include <QMainWindow>

#include "ui/shell/StageLinks.h"

namespace quillmark {

class AppState;
class ContentView;

// The studio window: "Quillmark", at least 1280 × 800 and 1480 × 920 at
// first, both kept within the screen's available area. Closing it only
// hides it; a reopen shows it again.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr QSize minimumContentSize{1280, 800};
    static constexpr QSize defaultContentSize{1480, 920};

    explicit MainWindow(QWidget* parent = nullptr);

    // Places the window's content for the model; `links` reach the stage.
    void setContent(AppState& state, StageLinks links = {});
    ContentView* content() const { return content_; }

  private:
    ContentView* content_ = nullptr;
};

// `wanted` made to fit inside `available` (an empty area leaves it as it is).
QSize fittedWindowSize(QSize wanted, QSize available);

} // namespace quillmark
