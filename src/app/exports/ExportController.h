#pragma once

// Exports: the content pack, single clips, stills, social sizes and versions, and the downloads of review
// tabs and of every video.

#include <QObject>

namespace quillmark {

class ProjectStore;

class ExportController : public QObject {
    Q_OBJECT

  public:
    explicit ExportController(ProjectStore& store, QObject* parent = nullptr);

  signals:
    void changed();

  private:
    ProjectStore& store_;
};

} // namespace quillmark
