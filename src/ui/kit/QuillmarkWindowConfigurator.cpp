/*
 * Applies a WindowConfiguration to the window that holds an invisible zero-size child. It sets the
 * title, the light or dark palette with the canvas as the window colour, and an optional minimum
 * size capped to the screen. The child applies its values once on the next turn of the event loop
 * and again on every setConfiguration call. The constructor that takes the model calls
 * setConfiguration after each appearance change.
 */
#include "ui/kit/QuillmarkWindowConfigurator.h"

#include <QMetaObject>
#include <QScreen>

#include "app/AppState.h"
#include "ui/kit/StudioAppearance.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/WindowSizing.h"

namespace quillmark {
namespace {

// The screen's available area less the window's frame; empty when no screen
// is known.
QSize availableContentSize(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return {};
    // The frame is the outer geometry less the client geometry. expandedTo keeps a negative
    // difference from enlarging the available area.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    return screen->availableGeometry().size() - frame.expandedTo(QSize(0, 0));
}

} // namespace

void configureStudioWindow(QWidget* window, const WindowConfiguration& configuration) {
    if (!window)
        return;
    if (configuration.menuTitle && !configuration.menuTitle->isEmpty())
        window->setWindowTitle(*configuration.menuTitle);

    QPalette palette = studioQPalette(configuration.appearance == QuillmarkAppearance::dark);
    // The Window role is replaced with the canvas, so autofill paints the canvas behind the
    // content.
    palette.setColor(QPalette::Window, StudioPalette::canvas());
    window->setPalette(palette);
    window->setAutoFillBackground(true);

    if (configuration.minimumContentSize) {
        // A window fixed to one size has its maximum lifted first, so after this call only the new
        // minimum limits it.
        if (window->minimumSize() == window->maximumSize())
            window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window->setMinimumSize(
            cappedWindowSize(*configuration.minimumContentSize, availableContentSize(*window)));
    }
}

QuillmarkWindowConfigurator::QuillmarkWindowConfigurator(WindowConfiguration configuration, QWidget* parent)
    : QWidget(parent), configuration_(std::move(configuration)) {
    // Being transparent to the mouse, unfocusable and 0 × 0, the child never takes input or space.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    // The first configuration waits a turn: the content that carries the
    // configurator is usually put into its window after it was made.
    QMetaObject::invokeMethod(
        this, [this, made = configuration_] { configureStudioWindow(hostWindow(), made); },
        Qt::QueuedConnection);
}

QuillmarkWindowConfigurator::QuillmarkWindowConfigurator(AppState& state, std::optional<QString> menuTitle,
                                                         std::optional<QSize> minimumContentSize,
                                                         QWidget* parent)
    : QuillmarkWindowConfigurator(
          WindowConfiguration{state.appearance(), std::move(menuTitle), std::move(minimumContentSize)},
          parent) {
    // Only the appearance is replaced; the title and the minimum size keep their current values,
    // including any set since construction.
    connect(&state, &AppState::appearanceChanged, this, [this, &state] {
        WindowConfiguration next = configuration_;
        next.appearance = state.appearance();
        setConfiguration(next);
    });
}

void QuillmarkWindowConfigurator::setConfiguration(const WindowConfiguration& configuration) {
    configuration_ = configuration;
    configureStudioWindow(hostWindow(), configuration_);
}

QWidget* QuillmarkWindowConfigurator::hostWindow() const {
    // A parentless widget would be its own window, so without a parent nothing is configured.
    return parentWidget() ? window() : nullptr;
}

} // namespace quillmark
