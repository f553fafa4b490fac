#pragma once

// Makes a window take dropped files: what is dropped is read into file paths
// and handed to the application model's drop intake.

#include <set>

#include <QObject>

namespace quillmark {

class AppState;

class DropTarget : public QObject {
    Q_OBJECT
  public:
    DropTarget(AppState& model, QObject* parent = nullptr);

    // Installs itself on the widget and lets the widget accept drops.
    void attach(class QWidget& widget);

    // True while a drag hovers over any of the widgets it is attached to.
    bool isTargeted() const { return !hovered_.empty(); }

  signals:
    // A drag came over the first attached widget, or left the last one.
    void targetedChanged(bool targeted);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setHovered(QObject* region, bool hovered);

    AppState& model_;
    std::set<QObject*> hovered_;
};

} // namespace quillmark
