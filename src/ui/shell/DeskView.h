#pragma once

// The Desk tab: the song-section chips while the project has a master, the
// master stage over the rest of the tab, the bar of separate jobs while a
// master has nothing made from it yet, and the Desk's pack panel.

#include <QWidget>

#include "ui/shell/StageLinks.h"

namespace quillmark {

class AppState;
class EmptyJobBar;
class MasterStage;
class PackPanel;
class SectionPickerBar;

class DeskView : public QWidget {
    Q_OBJECT

  public:
    DeskView(AppState& state, const StageLinks& links, QWidget* parent = nullptr);

    MasterStage* stage() const { return stage_; }
    EmptyJobBar* jobBar() const { return jobBar_; }
    SectionPickerBar* sectionPicker() const { return picker_; }
    PackPanel* packPanel() const { return panel_; }

  private:
    void follow();

    AppState& state_;
    SectionPickerBar* picker_;
    MasterStage* stage_;
    EmptyJobBar* jobBar_;
    PackPanel* panel_;
};

} // namespace quillmark
