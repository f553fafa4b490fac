#pragma once

// The Desk tab: the master stage over the whole tab and, while a project
// has a master but nothing has been made from it yet, the bar of separate
// jobs under it.

#include <QWidget>

#include "ui/shell/StageLinks.h"

namespace quillmark {

class AppState;
class EmptyJobBar;
class MasterStage;

class DeskView : public QWidget {
    Q_OBJECT

  public:
    DeskView(AppState& state, const StageLinks& links, QWidget* parent = nullptr);

    MasterStage* stage() const { return stage_; }
    EmptyJobBar* jobBar() const { return jobBar_; }

  private:
    void follow();

    AppState& state_;
    MasterStage* stage_;
    EmptyJobBar* jobBar_;
};

} // namespace quillmark
