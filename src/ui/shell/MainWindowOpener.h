#pragma once

// Bringing the main window back: on a second launch, or from the window
// list. A minimised or hidden-behind main window comes to the front; the
// settings window, dialogs and popups are never taken for it. With none
// left, the opener reopens the closed one.

#include <functional>

#include <QList>

class QWidget;

namespace quillmark {

// The process-wide action that reopens the main window; empty until the
// application sets it. Main thread only.
std::function<void()>& mainWindowOpener();

// The first of `windows` that can be brought forward as the main window:
// a plain top-level window that is neither a dialog nor the settings window
// ("Settings" or "Preferences"), and is shown or minimised. None otherwise.
QWidget* frontableMainWindow(const QList<QWidget*>& windows);

// Restores, raises and activates that window among the application's
// top-level windows; without one, runs the opener.
void bringMainWindowFront();

} // namespace quillmark
