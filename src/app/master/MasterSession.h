#pragma once

// The open access to the selected project's master: its grant, its readable preview and their preparation,
// frame grabs, and the lyric-audio check.

#include <QObject>

namespace quillmark {

class ProjectStore;

class MasterSession : public QObject {
    Q_OBJECT

  public:
    explicit MasterSession(ProjectStore& store, QObject* parent = nullptr);

  signals:
    void changed();

  private:
    ProjectStore& store_;
};

} // namespace quillmark
