#pragma once

// K keeps or rejects the focused item, H marks the focused still a hero, the
// left and right arrows move the focus: keys read once, at the window's key
// monitors, before any view. Typing into a text field never reaches it (the
// monitors skip fields), and it answers only while the main window or one
// of its inspector sheets is active.

#include <functional>

#include <QObject>

#include "ui/review/ReviewKeys.h"

class QKeyEvent;

namespace quillmark {

class ReviewKeyboardMonitor : public QObject {
    Q_OBJECT

  public:
    using KeyHandler = std::function<bool(const QKeyEvent& key)>;
    // How the monitor joins and leaves the window's key monitors.
    struct Install {
        std::function<int(KeyHandler)> add;
        std::function<void(int token)> remove;
    };
    struct Actions {
        std::function<void()> onKeep;
        std::function<void()> onHero;
        std::function<void()> onPrevious;
        std::function<void()> onNext;
        // Whether the arrows are taken at all; read at each press.
        std::function<bool()> allowArrows;
        // Where the active window stands; read at each press.
        std::function<ReviewWindow()> activeWindow;
    };

    ReviewKeyboardMonitor(Install install, Actions actions, QObject* parent = nullptr);
    // Leaves the key monitors, so no press reaches a gone window.
    ~ReviewKeyboardMonitor() override;

    // True when the key was a review key and its action ran.
    bool handleKey(const QKeyEvent& key);

  private:
    Install install_;
    Actions actions_;
    int token_ = 0;
};

} // namespace quillmark
