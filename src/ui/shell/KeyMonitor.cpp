/*
 * Offers key presses to registered callbacks through one filter on the application object. add()
 * stores each monitor under a rising token in an ordered map, so monitors run in the order they
 * were added, and remove() drops one by its token. A press reaches the monitors once, at its first
 * receiver, and never while a text field has focus.
 */
#include "ui/shell/KeyMonitor.h"

#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace quillmark {

KeyMonitors::KeyMonitors(QObject* parent) : QObject(parent) {
    // Installed on the application, so the filter sees events for every object before the objects
    // themselves do.
    qApp->installEventFilter(this);
}

KeyMonitors::~KeyMonitors() {
    // The application object may already be gone when these monitors are destroyed.
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
}

int KeyMonitors::add(Monitor monitor) {
    // Tokens start at 1 and only count up, so a token passed to remove() never matches a newer
    // monitor.
    const int token = nextToken_++;
    monitors_.emplace(token, std::move(monitor));
    return token;
}

void KeyMonitors::remove(int token) {
    monitors_.erase(token);
}

bool KeyMonitors::isTextField(const QWidget* widget) {
    if (widget == nullptr)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

bool KeyMonitors::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || monitors_.empty())
        return false;
    // A key press is offered to the focus widget first and then to its
    // parents; the monitors look at it once, at its first receiver.
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // With a focus widget, only its own delivery counts; with none, only a window's delivery
    // counts. Parents that get the same propagated press therefore do not run the monitors a
    // second time.
    if (widget == nullptr || (focus != nullptr ? widget != focus : !widget->isWindow()))
        return false;
    if (isTextField(focus))
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // Copied before any call, so a monitor that adds or removes monitors does not disturb the
    // loop.
    std::vector<Monitor> current;
    for (const auto& [token, monitor] : monitors_)
        current.push_back(monitor);
    for (const Monitor& monitor : current)
        if (monitor(key))
            return true;
    return false;
}

} // namespace quillmark
