#pragma once

// Choosing, pinning and revealing folders and files in the file manager.

#include <QObject>

namespace quillmark {

class ProjectStore;

class FolderActions : public QObject {
    Q_OBJECT

  public:
    explicit FolderActions(ProjectStore& store, QObject* parent = nullptr);

  signals:
    void changed();

  private:
    ProjectStore& store_;
};

} // namespace quillmark
