#pragma once

// Small helpers of the shell's window tests: presses and
// keystrokes sent as the window system would, palette checks, and pictures
// kept for a look.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "support/EventLoop.h"
#include "ui/kit/KitInput.h"

namespace quillmark::test {

// Within one step of 8-bit rounding.
inline bool nearColor(const QColor& drawn, const QColor& role) {
    const QColor a = drawn.toRgb();
    const QColor b = role.toRgb();
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

inline void mouseClick(QWidget& widget, QPoint at = {-1, -1}) {
    clickAt(widget, at == QPoint(-1, -1) ? widget.rect().center() : at);
}

// One key event per character, as a user types.
inline void typeText(QWidget& widget, const QString& text) {
    for (const QChar character : text)
        pressKey(widget, character == ' ' ? Qt::Key_Space : Qt::Key_A + (character.toUpper().unicode() - 'A'),
                 QString(character));
}

// Shows the window and waits until it has the keyboard.
inline bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return runEventsUntil([&] { return window.isActiveWindow(); });
}

// Saves a picture under "shots" in the working folder (the build's test
// folder) and, when QM_SHOT_DIR is set, there too.
inline void saveShot(const QImage& picture, const std::string& name) {
    std::filesystem::path folder = std::filesystem::current_path() / "shots";
    std::filesystem::create_directories(folder);
    picture.save(QString::fromStdString((folder / name).string()));
    if (const char* extra = std::getenv("QM_SHOT_DIR"); extra && *extra) {
        std::filesystem::create_directories(extra);
        picture.save(QString::fromStdString((std::filesystem::path(extra) / name).string()));
    }
}

} // namespace quillmark::test
