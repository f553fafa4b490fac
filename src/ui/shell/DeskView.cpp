/*
 * Stacks the Desk tab's section picker, the stage (which takes the spare height), the job bar and
 * the pack panel in a margin-free column. It shows or hides the picker and the job bar whenever
 * the selected project or the selection changes.
 */
#include "ui/shell/DeskView.h"

#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "ui/kit/EmptyJobBar.h"
#include "ui/review/SectionPickerBar.h"
#include "ui/review/SocialViewActions.h"
#include "ui/shell/MasterStage.h"
#include "ui/shell/PackPanel.h"

namespace quillmark {

DeskView::DeskView(AppState& state, const StageLinks& links, QWidget* parent)
    : QWidget(parent), state_(state), picker_(new SectionPickerBar(state, socialViewActions(state), this)),
      stage_(new MasterStage(state, links, this)), jobBar_(new EmptyJobBar(state, this)),
      panel_(new PackPanel(state, ReviewSection::moments, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(picker_);
    column->addWidget(stage_, 1);
    column->addWidget(jobBar_);
    column->addWidget(panel_);
    followSelectedProject(state_, this, [this] { follow(); });
    connect(&state_, &AppState::selectionChanged, this, &DeskView::follow);
    follow();
}

void DeskView::follow() {
    const QuillmarkProject* project = state_.selectedProject();
    // The picker needs a selected project that has a source bookmark.
    picker_->setVisible(project != nullptr && project->sourceBookmark.has_value());
    jobBar_->setVisible(showsEmptyJobBar(project));
}

} // namespace quillmark
