#pragma once

// Makes a window take dropped files: what is dropped is read into file paths
// and handed to the application model's drop intake.

#include <QObject>

namespace quillmark {

class AppState;

class DropTarget : public QObject {
    Q_OBJECT
  public:
    DropTarget(AppState& model, QObject* parent = nullptr);

    // Installs itself on the widget and lets the widget accept drops.
    void attach(class QWidget& widget);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    AppState& model_;
};

} // namespace quillmark
