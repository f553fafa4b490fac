#pragma once

// One row of the audio desk's inventory: the file's title and detail, then
// "Reveal" when the file is there, else "Not made yet". Rows are updated in
// place as the project changes.

#include <functional>

#include "ui/player/AudioInventory.h"
#include "ui/player/DeskCardFrame.h"

namespace quillmark {

class StudioGhostButton;
class StudioText;

class ProjectFileRowView : public DeskCardFrame {
    Q_OBJECT

  public:
    // `reveal` is called with the row as it was last shown.
    ProjectFileRowView(std::function<void(const ProjectFileRow&)> reveal, QWidget* parent = nullptr);

    void setRow(const ProjectFileRow& row);
    const ProjectFileRow& row() const { return row_; }

    const StudioText& title() const { return *title_; }
    const StudioText& detail() const { return *detail_; }
    StudioGhostButton& revealButton() { return *reveal_; }
    const StudioText& notMadeText() const { return *notMade_; }

  private:
    ProjectFileRow row_;
    StudioText* title_;
    StudioText* detail_;
    StudioGhostButton* reveal_;
    StudioText* notMade_;
};

} // namespace quillmark
