#pragma once

// Rescue of single stills, its consent, and the upscale of every still.

#include <QObject>

namespace quillmark {

class ProjectStore;

class RescueController : public QObject {
    Q_OBJECT

  public:
    explicit RescueController(ProjectStore& store, QObject* parent = nullptr);

  signals:
    void changed();

  private:
    ProjectStore& store_;
};

} // namespace quillmark
