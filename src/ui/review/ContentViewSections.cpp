#include "ui/review/ContentViewSections.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/pack/PackJobController.h"
#include "pipeline/PackJob.h"
#include "ui/kit/ChipFlowLayout.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/player/AudioDesk.h"
#include "ui/player/LyricsDesk.h"
#include "ui/review/SectionPickerBar.h"
#include "ui/review/SocialRecipeBar.h"
#include "ui/review/SocialViewActions.h"
#include "ui/review/SocialWall.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

bool showsJobBar(const QuillmarkProject* project) {
    return project != nullptr && project->sourceBookmark.has_value() && project->frames.empty() &&
           project->socialVersions.empty();
}

QString stageMessage(const QuillmarkProject* project) {
    if (project == nullptr)
        return QStringLiteral("Start a project, or drop a finished master anywhere in this window.");
    if (!project->sourceBookmark && !project->audioBookmark)
        return QStringLiteral("Drop a finished video master or a song anywhere in this window.");
    if (!project->sourceBookmark)
        return QStringLiteral("Song: %1").arg(QString::fromStdString(project->audioDisplayName));
    return QStringLiteral("Master: %1").arg(QString::fromStdString(project->sourceDisplayName));
}

// The Desk: the stage area with its line about the master, and the job bar
// while nothing has been made from the master yet. Both follow the project
// in place.
class DeskContent : public QWidget {
  public:
    DeskContent(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* stage = new QVBoxLayout;
        stage->setContentsMargins(32, 32, 32, 32);
        stage->setSpacing(8);
        stage->addStretch(1);
        auto* eyebrow = eyebrowLabel(QStringLiteral("Stage"), this);
        eyebrow->setAlignment(Qt::AlignCenter);
        stage->addWidget(eyebrow);
        message_ = sheetBodyLabel({}, true, this);
        message_->setAlignment(Qt::AlignCenter);
        stage->addWidget(message_);
        // A little above the middle, clear of the drop label at the window's centre.
        stage->addStretch(2);
        column->addLayout(stage, 1);
        jobBar_ = new WhatToRunBar(state, this);
        column->addWidget(jobBar_);
        followSelectedProject(state, this, [this] { follow(); });
        connect(&state, &AppState::selectionChanged, this, [this] { follow(); });
        follow();
    }

  private:
    void follow() {
        const QuillmarkProject* project = state_.selectedProject();
        message_->setText(stageMessage(project));
        jobBar_->setVisible(showsJobBar(project));
    }

    AppState& state_;
    QLabel* message_;
    WhatToRunBar* jobBar_;
};

QWidget* socialContent(AppState& state, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const SocialViewActions actions = socialViewActions(state);
    column->addWidget(new SectionPickerBar(state, actions, content));
    column->addWidget(new SocialRecipeBar(state, actions, content));
    column->addWidget(new SocialWall(state, actions, thumbnailPosterLoader(), content), 1);
    return content;
}

QWidget* emptyTab(AppState& state, ReviewSection section, QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(8);
    column->addStretch(1);
    const QuillmarkProject* project = state.selectedProject();
    const auto titles = reviewSectionTitles(project ? project->preset : PackPreset::full);
    auto* eyebrow = eyebrowLabel(QString::fromStdString(titles[reviewSectionIndex(section)]), content);
    eyebrow->setAlignment(Qt::AlignCenter);
    column->addWidget(eyebrow);
    auto* body =
        sheetBodyLabel(QStringLiteral("Nothing to review here yet. Run pack fills this tab."), true, content);
    body->setAlignment(Qt::AlignCenter);
    column->addWidget(body);
    column->addStretch(1);
    return content;
}

} // namespace

WhatToRunBar::WhatToRunBar(AppState& state, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("whatToRunBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 12, 24, 12);
    column->setSpacing(10);
    column->addWidget(
        new RoleLabel(QStringLiteral("What to run"), studioFont(11, QFont::DemiBold), StudioRole::ink, this));
    column->addWidget(new RoleLabel(
        QStringLiteral("Each button is a separate job. Run pack follows the preset at the top."),
        studioFont(11), StudioRole::muted, this));
    auto* buttons = new ChipFlowLayout(8);
    AppState* model = &state;
    PackJob stems;
    stems.stems = stems.forceStems = true;
    PackJob stemsAndLyrics = stems;
    stemsAndLyrics.transcribe = stemsAndLyrics.forceTranscribe = stemsAndLyrics.timeline = true;
    const std::vector<std::pair<QString, std::function<void()>>> jobs{
        {QStringLiteral("Generate heroes"), [model] { model->packJob().selectHeroes(); }},
        {QStringLiteral("Generate stills"), [model] { model->packJob().scoreStills(); }},
        {QStringLiteral("Analyze best moments"), [model] { model->packJob().analyzeBestMoments(); }},
        {QStringLiteral("Generate clips"), [model] { model->packJob().findClips(); }},
        {QStringLiteral("Generate social verticals"), [model] { model->packJob().runBatch(); }},
        {QStringLiteral("Split stems"), [model, stems] { model->packJob().startPack(stems); }},
        {QStringLiteral("Split stems + lyrics"),
         [model, stemsAndLyrics] { model->packJob().startPack(stemsAndLyrics); }},
        {QStringLiteral("Analyze timeline"), [model] { model->packJob().analyzeTimeline(); }},
    };
    for (const auto& [title, action] : jobs)
        buttons->addWidget(new StudioGhostButton(title, action, this));
    column->addLayout(buttons);
}

void WhatToRunBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), StudioPalette::panel());
    painter.fillRect(QRect(0, 0, width(), 1), StudioPalette::rule());
}

QWidget* makeSectionContent(AppState& state, ReviewSection section, QWidget* parent) {
    switch (section) {
    case ReviewSection::moments:
        return new DeskContent(state, parent);
    case ReviewSection::batch:
        return socialContent(state, parent);
    case ReviewSection::lyrics:
        return new LyricsDesk(state, parent);
    case ReviewSection::audio:
        return new AudioDesk(state, {}, parent);
    default:
        return emptyTab(state, section, parent);
    }
}

} // namespace quillmark
