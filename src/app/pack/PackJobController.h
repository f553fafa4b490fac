#pragma once

// The pack job: starting, stopping and skipping its stages, their reports and endings, the stem-split watch,
// finishing, tagging and naming.

#include <QObject>

namespace quillmark {

class ProjectStore;

class PackJobController : public QObject {
    Q_OBJECT

  public:
    explicit PackJobController(ProjectStore& store, QObject* parent = nullptr);

  signals:
    void changed();

  private:
    ProjectStore& store_;
};

} // namespace quillmark
