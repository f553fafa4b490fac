/*
 * Brings a main window forward by looking through the application's top-level windows, and falls
 * back to the stored opener when none qualifies.
 */
#include "ui/shell/MainWindowOpener.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace quillmark {

std::function<void()>& mainWindowOpener() {
    // A function-local static, built on first call and shared by every caller in the process.
    static std::function<void()> opener;
    return opener;
}

QWidget* frontableMainWindow(const QList<QWidget*>& windows) {
    for (QWidget* window : windows) {
        // Only plain top-level windows qualify; popups, tool windows and child widgets are
        // skipped.
        if (window == nullptr || !window->isWindow() || window->windowType() != Qt::Window)
            continue;
        if (qobject_cast<QDialog*>(window) != nullptr)
            continue;
        const QString title = window->windowTitle();
        // The settings window is recognised only by its title.
        if (title == QLatin1String("Settings") || title == QLatin1String("Preferences"))
            continue;
        // A hidden window is skipped, so a closed (hidden) main window falls through to the
        // opener.
        if (window->isVisible() || window->isMinimized())
            return window;
    }
    return nullptr;
}

void bringMainWindowFront() {
    if (QWidget* window = frontableMainWindow(QApplication::topLevelWidgets())) {
        // Clears only the minimised flag and adds active, keeping other state bits such as
        // maximised or full screen.
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        window->raise();
        window->activateWindow();
        return;
    }
    if (const auto& opener = mainWindowOpener())
        opener();
}

} // namespace quillmark
