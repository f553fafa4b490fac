#include "ui/shell/MainWindow.h"

namespace quillmark {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle("Quillmark");
    setMinimumSize(1280, 800);
    resize(1480, 920);
}

} // namespace quillmark
