/*
 * Sends left-button presses, releases and key strokes to a widget through QApplication::sendEvent,
 * so the widget handles each one before the call returns. clickAt is a press followed by a release
 * at one local point. clickCentre aims at the centre of the widget's rect. pressKey sends a key
 * press and then its release, both with no modifiers.
 */
#pragma once

// A user's clicks and keys on kit views, sent as real input events.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace quillmark::test {

inline void pressAt(QWidget& widget, QPoint at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

inline void releaseAt(QWidget& widget, QPoint at) {
    // The release reports no buttons held, since the left button is up once it is released.
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

inline void clickAt(QWidget& widget, QPoint at) {
    pressAt(widget, at);
    releaseAt(widget, at);
}

inline void clickCentre(QWidget& widget) {
    clickAt(widget, widget.rect().center());
}

inline void pressKey(QWidget& widget, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

} // namespace quillmark::test
