/*
 * Sizes the main window within the screen and installs the content view with its appearance
 * configurator.
 */
#include "ui/shell/MainWindow.h"

#include <QScreen>

#include "ui/kit/QuillmarkWindowConfigurator.h"
#include "ui/shell/ContentView.h"

namespace quillmark {

QSize fittedWindowSize(QSize wanted, QSize available) {
    if (available.isEmpty())
        return wanted;
    // Each dimension is capped on its own: a wanted 1480 × 920 on a 1366 × 768 area becomes 1366 ×
    // 768.
    return wanted.boundedTo(available);
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quillmark"));
    // screen() can be null before the window is placed, and an empty size then keeps the constant
    // sizes.
    const QSize available = screen() != nullptr ? screen()->availableSize() : QSize();
    setMinimumSize(fittedWindowSize(minimumContentSize, available));
    resize(fittedWindowSize(defaultContentSize, available));
}

void MainWindow::setContent(AppState& state, StageLinks links) {
    content_ = new ContentView(state, this, std::move(links));
    // The window's palette and canvas follow the model's appearance.
    new QuillmarkWindowConfigurator(state, QStringLiteral("Quillmark"), std::nullopt, content_);
    setCentralWidget(content_);
}

} // namespace quillmark
