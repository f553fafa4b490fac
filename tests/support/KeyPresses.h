#pragma once

// Typing into a widget as the keyboard would: each key is pressed and
// released through the application, so event filters see it too.

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace quillmark::test {

inline void pressKey(QWidget* widget, int key, const QString& text = {},
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar character : text) {
        const int key = character.isLetter() ? character.toUpper().unicode() : character.unicode();
        pressKey(widget, key, QString(character));
    }
}

} // namespace quillmark::test
