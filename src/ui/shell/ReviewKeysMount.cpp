#include "ui/shell/ReviewKeysMount.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "app/AppState.h"
#include "ui/review/ReviewKeyboardMonitor.h"
#include "ui/review/ReviewSelection.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/InspectorPresenter.h"
#include "ui/shell/KeyMonitor.h"

namespace quillmark {
namespace {

// Settings, prompts and the naming panel are windows of their own and
// take no review keys; a prompt over the main window makes it inactive.
ReviewWindow activeReviewWindow(const ContentView& view) {
    const QWidget* active = QApplication::activeWindow();
    if (active == nullptr || !view.isVisible())
        return ReviewWindow::other;
    if (active == view.window())
        return ReviewWindow::main;
    if (view.inspectors() != nullptr && view.inspectors()->presents(active))
        return ReviewWindow::inspectorSheet;
    return ReviewWindow::other;
}

} // namespace

ReviewKeyboardMonitor* mountReviewKeys(AppState& state, ContentView& view, KeyMonitors& keys) {
    ReviewSelection& review = view.review();
    // The keyboard forms: with no focus yet, the window's focused still
    // (which may be none too) becomes the focus first.
    const auto focusFirst = [&state, &review] {
        if (!state.review().reviewFocusID)
            state.setReviewFocusID(review.selectedFrameID());
    };
    ReviewKeyboardMonitor::Actions actions;
    actions.onKeep = [&state, focusFirst] {
        focusFirst();
        state.toggleKeepFocused();
    };
    actions.onHero = [&state, focusFirst] {
        focusFirst();
        state.toggleHeroFocused();
    };
    actions.onPrevious = [&review] { review.moveFocus(-1); };
    actions.onNext = [&review] { review.moveFocus(+1); };
    actions.allowArrows = [&review] { return !review.inspectedFrameID().has_value(); };
    actions.activeWindow = [&view] { return activeReviewWindow(view); };
    ReviewKeyboardMonitor::Install install;
    install.add = [&keys](ReviewKeyboardMonitor::KeyHandler handler) { return keys.add(std::move(handler)); };
    // The monitors may go before the window (a window built apart from the
    // application's own monitors); removing from them then has nothing to do.
    install.remove = [monitors = QPointer<KeyMonitors>(&keys)](int token) {
        if (monitors)
            monitors->remove(token);
    };
    return new ReviewKeyboardMonitor(std::move(install), std::move(actions), &view);
}

} // namespace quillmark
