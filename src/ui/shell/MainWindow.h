#pragma once

#include <QMainWindow>

namespace quillmark {

// The studio window. Holds the review area once the shell is built out.
class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace quillmark
