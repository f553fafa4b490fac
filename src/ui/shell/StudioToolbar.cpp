/*
 * Builds the window's top bar: a placeholder title or the selected project's title editor,
 * flexible space, the appearance toggle, and a controls row. That row holds three menu buttons, a
 * pack preset control and the job buttons. refresh copies the selected project and, without one,
 * hides the title editor and controls; otherwise it rebuilds the menus, preset and job buttons
 * from it. It runs on selection, follow, pack-job, master-session and appearance changes. Menu
 * commands act on the copy taken at the last refresh.
 */
#include "ui/shell/StudioToolbar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "analysis/audio/VocalStemSplitter.h"
#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/exports/ExportController.h"
#include "app/master/MasterSession.h"
#include "app/pack/PackJobController.h"
#include "pipeline/PackJob.h"
#include "ui/kit/AppearanceToggle.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioToolbarRoleText.h"
#include "ui/shell/JobCardRules.h"
#include "ui/shell/PackPresetControl.h"
#include "ui/shell/ShellParts.h"
#include "ui/shell/StudioToolbarCommands.h"
#include "ui/shell/StudioToolbarMenus.h"
#include "ui/shell/StudioToolbarTitle.h"

namespace quillmark {

StudioToolbar::StudioToolbar(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state),
      noProject_(new RoleText(StudioRole::muted, studioSerifFont(20, QFont::Medium), this)),
      title_(new ToolbarTitleEditor(state, this)), appearance_(new AppearanceToggle(state, true, this)),
      controls_(new QWidget(this)), jobRow_(new QHBoxLayout) {
    // Shared by the three menus; with no project selected, a chosen item does nothing.
    const auto run = [this](const ToolbarMenuItem& item) {
        if (project_)
            runToolbarCommand(state_, *project_, item);
    };
    source_ = new ToolbarMenuButton(run, controls_);
    jobs_ = new ToolbarMenuButton(run, controls_);
    files_ = new ToolbarMenuButton(run, controls_);
    // Choosing a preset and editing the pack settings both go to the pack job controller. The
    // control starts from a default config until refresh fills it.
    preset_ = new PackPresetControl(
        PackConfig(), [this](PackPreset preset) { state_.packJob().applyPreset(preset); },
        [this](const PackConfig& pack) { state_.packJob().setPackConfig(pack); }, controls_);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    noProject_->setText(noProjectTitle);
    auto* bar = new QHBoxLayout(this);
    bar->setContentsMargins(24, 14, 24, 14);
    bar->setSpacing(16);
    // Only one of the placeholder title and the title editor is visible at a time, as refresh sets
    // them.
    bar->addWidget(noProject_);
    bar->addWidget(title_);
    // The flexible space: the bar's 16-point spacing keeps it over 12 points.
    bar->addStretch(1);
    bar->addWidget(appearance_, 0, Qt::AlignVCenter);
    bar->addWidget(controls_, 0, Qt::AlignVCenter);

    auto* row = new QHBoxLayout(controls_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (QWidget* part : {static_cast<QWidget*>(source_), static_cast<QWidget*>(preset_),
                          static_cast<QWidget*>(jobs_), static_cast<QWidget*>(files_)})
        row->addWidget(part, 0, Qt::AlignVCenter);
    jobRow_->setSpacing(8);
    // Job buttons sit after the menus and the preset control.
    row->addLayout(jobRow_);

    followSelectedProject(state_, this, [this] { refresh(); });
    connect(&state_, &AppState::selectionChanged, this, &StudioToolbar::refresh);
    connect(&state_.packJob(), &PackJobController::changed, this, &StudioToolbar::refresh);
    connect(&state_.master(), &MasterSession::changed, this, &StudioToolbar::refresh);
    connect(&state_, &AppState::appearanceChanged, this, [this] {
        refresh();
        // Parts that read the palette when they draw only need drawing again.
        for (QWidget* part : findChildren<QWidget*>())
            part->update();
        update();
    });
    refresh();
}

void StudioToolbar::refresh() {
    // Counts every call, with or without a project.
    ++refreshCount_;
    const QuillmarkProject* selected = state_.selectedProject();
    // A copy, not a pointer, so the project the menu commands act on stays fixed until the next
    // refresh.
    project_ = selected ? std::optional<QuillmarkProject>(*selected) : std::nullopt;
    noProject_->setVisible(!project_);
    title_->setVisible(project_.has_value());
    controls_->setVisible(project_.has_value());
    if (!project_)
        return;
    const QuillmarkProject& project = *project_;
    title_->showProject(project);
    // Whether the stem files pass their checks, which shapes both the jobs menu and the files
    // menu.
    const bool usableStems = project.hasUsableStems(VocalStemSplitter::fileChecks());
    source_->setMenu(quillmark::sourceMenu(project));
    jobs_->setMenu(quillmark::jobsMenu(project, usableStems));
    files_->setMenu(quillmark::filesMenu(project, usableStems));
    preset_->setPack(effectivePackConfig(project));
    showJobButtons(project);
}

void StudioToolbar::showJobButtons(const QuillmarkProject& project) {
    const std::optional<PackStepSkip> skip = state_.packJob().state().skippableStep;
    const std::vector<JobButton> buttons = jobButtons(project, skip);
    // Rebuilds only when the button list or the skippable step has changed. With no widgets, as on
    // first use or after an empty list, it always goes on.
    if (buttons == shownJobButtons_ && skip == shownSkip_ && !jobButtonWidgets_.empty())
        return;
    shownJobButtons_ = buttons;
    shownSkip_ = skip;
    // A button may be the one whose press led here, so it goes later.
    for (StudioPlainButton* old : jobButtonWidgets_) {
        // Taken out of the layout and hidden at once, so the row looks right before the deletion
        // happens.
        jobRow_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    jobButtonWidgets_.clear();
    for (JobButton kind : buttons) {
        StudioPlainButton* button = nullptr;
        switch (kind) {
        case JobButton::skip: {
            // The skip button's title and tooltip come from the step that can be skipped.
            const SkipStepText text = skipStepText(*skip);
            button = new StudioGhostButton(
                QString::fromStdString(text.title), [this] { state_.packJob().skipCurrentStep(); },
                controls_);
            button->setToolTip(QString::fromStdString(text.help));
            break;
        }
        case JobButton::cancel:
            button = new StudioGhostButton(
                "Cancel", [this] { state_.packJob().stopPack(); }, controls_);
            break;
        case JobButton::runPack:
            button = new StudioPrimaryButton(
                "Run pack", {}, true, [this] { state_.packJob().runPack(); }, controls_);
            break;
        case JobButton::exportPack:
            button = new StudioGhostButton(
                "Export Pack", [this] { state_.exports().exportPack(); }, controls_);
            break;
        }
        // Each button's title doubles as its accessible name.
        button->setAccessibleName(button->text());
        jobRow_->addWidget(button, 0, Qt::AlignVCenter);
        // Shown now, not on the layout's next turn, so a grab or paint in
        // between never finds the row empty.
        if (controls_->isVisible())
            button->show();
        // Pushed in the same order as buttons, so an index into one finds the matching widget in
        // the other.
        jobButtonWidgets_.push_back(button);
    }
    // The Export Pack button is drawn above its neighbours.
    for (std::size_t index = 0; index < buttons.size(); ++index)
        if (buttons[index] == JobButton::exportPack)
            jobButtonWidgets_[index]->raise();
}

void StudioToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    // A one-pixel rule runs along the bottom edge over the panel fill.
    painter.fillRect(QRect(0, height() - 1, width(), 1), StudioPalette::rule());
}

QWidget* makeStudioToolbar(AppState& state, QWidget* parent) {
    // Returns the toolbar as a plain widget, owned by the parent if one is given.
    return new StudioToolbar(state, parent);
}

} // namespace quillmark
