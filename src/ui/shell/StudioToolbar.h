#pragma once

// The bar across the top of the studio column: the selected project's title
// with rename in place, the appearance switch and, for a project, the
// Source menu, the pack preset control, the Jobs and Files menus and the job
// buttons ("Run pack" and "Export Pack" while idle, a skip button and
// "Cancel" while a job runs). It keeps nothing but the title editor's state:
// it follows the model's signals and updates its parts in place.

#include <optional>
#include <vector>

#include <QWidget>

#include "model/QuillmarkProject.h"
#include "ui/shell/ToolbarRules.h"

class QHBoxLayout;

namespace quillmark {

class AppState;
class AppearanceToggle;
class PackPresetControl;
class RoleText;
class StudioPlainButton;
class ToolbarMenuButton;
class ToolbarTitleEditor;

class StudioToolbar : public QWidget {
    Q_OBJECT

  public:
    explicit StudioToolbar(AppState& state, QWidget* parent = nullptr);

    ToolbarTitleEditor* title() const { return title_; }
    RoleText* noProjectLabel() const { return noProject_; }
    AppearanceToggle* appearanceToggle() const { return appearance_; }
    QWidget* controls() const { return controls_; }
    ToolbarMenuButton* sourceMenu() const { return source_; }
    ToolbarMenuButton* jobsMenu() const { return jobs_; }
    ToolbarMenuButton* filesMenu() const { return files_; }
    PackPresetControl* presetControl() const { return preset_; }
    // The job buttons shown now, in order.
    const std::vector<StudioPlainButton*>& jobButtonWidgets() const { return jobButtonWidgets_; }
    // How often the bar has followed the model; a progress tick or a change
    // of another project must not add to it.
    int refreshCount() const { return refreshCount_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    void showJobButtons(const QuillmarkProject& project);

    AppState& state_;
    std::optional<QuillmarkProject> project_;
    RoleText* noProject_;
    ToolbarTitleEditor* title_;
    AppearanceToggle* appearance_;
    QWidget* controls_;
    ToolbarMenuButton* source_;
    PackPresetControl* preset_;
    ToolbarMenuButton* jobs_;
    ToolbarMenuButton* files_;
    QHBoxLayout* jobRow_;
    std::vector<JobButton> shownJobButtons_;
    std::optional<PackStepSkip> shownSkip_;
    std::vector<StudioPlainButton*> jobButtonWidgets_;
    int refreshCount_ = 0;
};

} // namespace quillmark
