#include "ui/review/ReviewKeyboardMonitor.h"

#include <QKeyEvent>

namespace quillmark {

ReviewKeyboardMonitor::ReviewKeyboardMonitor(Install install, Actions actions, QObject* parent)
    : QObject(parent), install_(std::move(install)), actions_(std::move(actions)) {
    if (install_.add)
        token_ = install_.add([this](const QKeyEvent& key) { return handleKey(key); });
}

ReviewKeyboardMonitor::~ReviewKeyboardMonitor() {
    if (token_ != 0 && install_.remove)
        install_.remove(token_);
}

bool ReviewKeyboardMonitor::handleKey(const QKeyEvent& key) {
    const ReviewWindow window = actions_.activeWindow ? actions_.activeWindow() : ReviewWindow::other;
    const bool arrows = actions_.allowArrows ? actions_.allowArrows() : true;
    const std::function<void()>* action = nullptr;
    switch (reviewKeyFor(key.key(), key.modifiers(), window, arrows)) {
    case ReviewKey::none:
        return false;
    case ReviewKey::keep:
        action = &actions_.onKeep;
        break;
    case ReviewKey::hero:
        action = &actions_.onHero;
        break;
    case ReviewKey::previous:
        action = &actions_.onPrevious;
        break;
    case ReviewKey::next:
        action = &actions_.onNext;
        break;
    }
    // The key is the review's even when no action was wired: it must not
    // fall through to a control that would read it differently.
    if (*action)
        (*action)();
    return true;
}

} // namespace quillmark
