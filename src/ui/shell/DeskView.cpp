#include "ui/shell/DeskView.h"

#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "ui/kit/EmptyJobBar.h"
#include "ui/shell/MasterStage.h"

namespace quillmark {

DeskView::DeskView(AppState& state, const StageLinks& links, QWidget* parent)
    : QWidget(parent), state_(state), stage_(new MasterStage(state, links, this)),
      jobBar_(new EmptyJobBar(state, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(stage_, 1);
    column->addWidget(jobBar_);
    followSelectedProject(state_, this, [this] { follow(); });
    connect(&state_, &AppState::selectionChanged, this, &DeskView::follow);
    follow();
}

void DeskView::follow() {
    jobBar_->setVisible(showsEmptyJobBar(state_.selectedProject()));
}

} // namespace quillmark
