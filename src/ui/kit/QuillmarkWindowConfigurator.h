#pragma once

// Gives a studio window what its content alone cannot: the title the window
// list shows, the canvas behind everything, the window's light or dark
// palette and, optionally, a smallest content size that the window keeps
// (cut to the screen's available area, and never beyond it). The desktop
// draws the title bar; it is left alone.
//
// The configurator is an invisible child of the window's content. It
// configures its window once after it was placed (the first turn of the
// event loop, with the values it was made with) and again on every update.
// Made with the model, it follows the model's appearance.

#include <optional>

#include <QSize>
#include <QString>
#include <QWidget>

#include "model/Preferences.h"

namespace quillmark {

class AppState;

struct WindowConfiguration {
    QuillmarkAppearance appearance = QuillmarkAppearance::dark;
    // Absent or empty leaves the window title alone.
    std::optional<QString> menuTitle;
    // Absent leaves the size limits alone.
    std::optional<QSize> minimumContentSize;

    bool operator==(const WindowConfiguration&) const = default;
};

// Configures `window`; none does nothing. The background follows the
// palette flag the model set last; the window's palette follows
// `configuration.appearance`.
void configureStudioWindow(QWidget* window, const WindowConfiguration& configuration);

class QuillmarkWindowConfigurator : public QWidget {
    Q_OBJECT

  public:
    explicit QuillmarkWindowConfigurator(WindowConfiguration configuration, QWidget* parent = nullptr);
    // The main window's configurator: the model's appearance, now and after
    // every change.
    QuillmarkWindowConfigurator(AppState& state, std::optional<QString> menuTitle,
                                std::optional<QSize> minimumContentSize, QWidget* parent = nullptr);

    const WindowConfiguration& configuration() const { return configuration_; }
    // Takes new values and configures the window at once.
    void setConfiguration(const WindowConfiguration& configuration);

  private:
    // The window the configurator sits in; none while it has no parent.
    QWidget* hostWindow() const;

    WindowConfiguration configuration_;
};

} // namespace quillmark
