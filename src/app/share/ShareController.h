#pragma once

// The Share folder and its loopback preview server.

#include <QObject>

namespace quillmark {

class ProjectStore;

class ShareController : public QObject {
    Q_OBJECT

  public:
    explicit ShareController(ProjectStore& store, QObject* parent = nullptr);

  signals:
    void changed();

  private:
    ProjectStore& store_;
};

} // namespace quillmark
