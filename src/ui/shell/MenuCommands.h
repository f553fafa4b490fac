#pragma once

// The main window's menu bar: File, Edit, Review, Project and Window. Every
// item is a thin trigger of one model action, which reports its own
// refusals in the status line; only Undo and Redo are ever disabled, and
// they follow the model's undo stack.

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace quillmark {

class AppState;

// Actions of the application the File menu shows as they are: a second
// action on the same keys would make the shortcut ambiguous.
struct SharedWindowActions {
    QAction* settings = nullptr;
    QAction* close = nullptr;
    QAction* quit = nullptr;
};

class MenuCommands : public QObject {
    Q_OBJECT

  public:
    // Puts the menu bar on `window`.
    MenuCommands(AppState& state, QMainWindow& window, SharedWindowActions shared);

    QMenu* fileMenu() const { return file_; }
    QMenu* editMenu() const { return edit_; }
    QMenu* reviewMenu() const { return review_; }
    QMenu* projectMenu() const { return project_; }
    QMenu* windowMenu() const { return window_; }
    // Refilled from the export options each time it opens.
    QMenu* exportClipMenu() const { return exportClip_; }
    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }

  private:
    void buildFile(const SharedWindowActions& shared);
    void buildEdit();
    void buildReview();
    void buildProject();
    void buildWindow();
    void refillExportClip();

    AppState& state_;
    QMenu* file_ = nullptr;
    QMenu* edit_ = nullptr;
    QMenu* review_ = nullptr;
    QMenu* project_ = nullptr;
    QMenu* window_ = nullptr;
    QMenu* exportClip_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
};

} // namespace quillmark
