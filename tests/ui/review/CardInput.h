/*
 * Sends synthetic left-button mouse events straight to a widget, so card tests can click or drag
 * with chosen modifiers without moving a real pointer. mouseAt builds and sends one event.
 * clickWith and dragOver each pair a press with a release, at the same point or at two points.
 */
#pragma once

// Clicks and drags on cards, with the keyboard modifiers held, sent as real
// mouse events.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace quillmark::test {

inline void mouseAt(QWidget& widget, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers) {
    const bool press = type == QEvent::MouseButtonPress;
    // A press reports the left button as held, and a release reports none held, as a real release
    // would. The global point comes from mapToGlobal.
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton,
                      modifiers);
    QApplication::sendEvent(&widget, &event);
}

inline void clickWith(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouseAt(widget, QEvent::MouseButtonPress, at, modifiers);
    mouseAt(widget, QEvent::MouseButtonRelease, at, modifiers);
}

// No move event comes between the press and the release. A widget therefore sees only a press and
// a release at different points, which tests use to check that this pair is not taken for a click.
inline void dragOver(QWidget& widget, QPoint from, QPoint to) {
    mouseAt(widget, QEvent::MouseButtonPress, from, Qt::NoModifier);
    mouseAt(widget, QEvent::MouseButtonRelease, to, Qt::NoModifier);
}

} // namespace quillmark::test
