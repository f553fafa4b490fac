/*
 * A scrollable page for the selected project's audio. It holds two stem cards, each sounding
 * through its own player controller, two buttons that start split jobs on the pack controller, and
 * a fixed set of inventory rows. follow() reads the selected project again and refreshes the
 * button text and state, the card paths and the rows. It runs at construction, on selection
 * changes and through followSelectedProject. The desk owns the players, and the destructor deletes
 * the content, whose cards refer to the players, before the players go. Hiding stops playback, and
 * application palette changes recolour the background.
 */
#include "ui/player/AudioDesk.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QVBoxLayout>

#include "analysis/audio/VocalStemSplitter.h"
#include "app/AppState.h"
#include "app/SelectedProjectFollow.h"
#include "app/folders/FolderActions.h"
#include "app/pack/PackJobController.h"
#include "ui/kit/StudioEyebrow.h"
#include "ui/kit/StudioFont.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioPrimaryButton.h"
#include "ui/kit/StudioText.h"
#include "ui/player/AudioInventory.h"
#include "ui/player/ClipPlayerController.h"
#include "ui/player/DeskJobs.h"
#include "ui/player/LyricsDeskRules.h"
#include "ui/player/ProjectFileRowView.h"
#include "ui/player/StemCard.h"

namespace quillmark {

AudioDesk::AudioDesk(AppState& state, PlayerFactory makePlayer, QWidget* parent)
    : QScrollArea(parent), state_(state) {
    // With no factory given, the players are plain ClipPlayerControllers.
    if (!makePlayer)
        makePlayer = [] { return std::make_unique<ClipPlayerController>(); };
    // The players must exist before the stem cards, which take them by reference.
    vocals_ = makePlayer();
    instrumental_ = makePlayer();

    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The vertical bar is always shown, so the content width stays the same as the page grows past
    // the viewport.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget;
    // Both the content and the viewport fill their background, so the canvas colour set in
    // applyColours shows.
    content->setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    column->addWidget(
        new StudioText(QStringLiteral("Vocals, instrumental, and every file this project has made."),
                       studioFont(12), StudioRole::muted, 0, content));

    auto* stems = new QHBoxLayout;
    stems->setSpacing(16);
    vocalsCard_ = new StemCard(
        QStringLiteral("Vocals"), *vocals_, [this] { revealStem(false); }, content);
    instrumentalCard_ = new StemCard(
        QStringLiteral("Instrumental"), *instrumental_, [this] { revealStem(true); }, content);
    stems->addWidget(vocalsCard_, 1, Qt::AlignTop);
    stems->addWidget(instrumentalCard_, 1, Qt::AlignTop);
    column->addLayout(stems);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    // The button lambdas capture the pack controller by reference and call it on each click.
    PackJobController& pack = state_.packJob();
    split_ = new StudioPrimaryButton(
        QStringLiteral("Split stems"), {}, false, [&pack] { pack.startPack(DeskJobs::splitStems()); },
        content);
    splitWithLyrics_ = new StudioGhostButton(
        QStringLiteral("Split stems + lyrics"), [&pack] { pack.startPack(DeskJobs::splitStemsAndLyrics()); },
        content);
    actions->addWidget(split_, 0, Qt::AlignVCenter);
    actions->addWidget(splitWithLyrics_, 0, Qt::AlignVCenter);
    actions->addStretch(1);
    column->addLayout(actions);

    auto* inventory = new QVBoxLayout;
    inventory->setSpacing(8);
    inventory->addWidget(new StudioEyebrow(QStringLiteral("This project"), content));
    // Each slot in rows_ gets its own view here; follow() later fills the slots with the project's
    // files.
    for (ProjectFileRowView*& row : rows_) {
        row = new ProjectFileRowView([this](const ProjectFileRow& shown) { reveal(shown); }, content);
        inventory->addWidget(row);
    }
    column->addLayout(inventory);
    column->addStretch(1);
    setWidget(content);
    // applyColours reaches the content through widget(), so it runs after setWidget.
    applyColours();

    // follow() is wired to both sources and also run once now, so the page starts filled.
    followSelectedProject(state_, this, [this] { follow(); });
    connect(&state_, &AppState::selectionChanged, this, [this] { follow(); });
    follow();
}

AudioDesk::~AudioDesk() {
    // The cards and wells watch the two players: they go first.
    delete takeWidget();
}

void AudioDesk::follow() {
    // With no selection, an empty static project stands in, so every control drops to its no-audio
    // state.
    static const QuillmarkProject none;
    const QuillmarkProject* selected = state_.selectedProject();
    const QuillmarkProject& project = selected ? *selected : none;
    const bool hasAudio = LyricsDeskRules::hasAudio(project);
    const bool analyzing = LyricsDeskRules::isAnalyzing(project);

    // The label says "Re-split" once usable stems exist.
    split_->setText(project.hasUsableStems(VocalStemSplitter::fileChecks()) ? QStringLiteral("Re-split stems")
                                                                            : QStringLiteral("Split stems"));
    // Splitting needs audio and no analysis running. The lyrics split is shown only with audio and
    // is disabled during analysis.
    split_->setEnabled(hasAudio && !analyzing);
    splitWithLyrics_->setVisible(hasAudio);
    splitWithLyrics_->setEnabled(!analyzing);

    // The stems as the model finds them on disk now: a file gone since the
    // split reads as not split.
    const FolderActions& folders = state_.folders();
    // With no selection both paths are nullopt, and the cards get empty paths.
    const std::optional<std::filesystem::path> vocals =
        selected ? folders.stemURL(project, false) : std::nullopt;
    const std::optional<std::filesystem::path> instrumental =
        selected ? folders.stemURL(project, true) : std::nullopt;
    vocalsCard_->setPath(vocals.value_or(std::filesystem::path()));
    instrumentalCard_->setPath(instrumental.value_or(std::filesystem::path()));

    // Rows are filled pairwise, up to the shorter of the row views and the project's files.
    const std::vector<ProjectFileRow> files = projectFiles(project, vocals, instrumental);
    for (std::size_t index = 0; index < rows_.size() && index < files.size(); ++index)
        rows_[index]->setRow(files[index]);
}

void AudioDesk::reveal(const ProjectFileRow& row) {
    // The project as it is now, not as it was when the row was drawn.
    const QuillmarkProject* project = state_.selectedProject();
    if (project == nullptr)
        return;
    FolderActions& folders = state_.folders();
    // Each kind maps to one folder action. master and exportFolder open the project's bookmarks,
    // and previewClip uses the row's own path.
    switch (row.reveal) {
    case ProjectFileReveal::master:
        return folders.revealBookmark(project->sourceBookmark);
    case ProjectFileReveal::song:
        return folders.revealSong(project);
    case ProjectFileReveal::vocals:
        return folders.revealStem(false, project);
    case ProjectFileReveal::instrumental:
        return folders.revealStem(true, project);
    case ProjectFileReveal::stills:
        return folders.revealStills(project);
    case ProjectFileReveal::previewClip:
        return folders.reveal(row.revealPath);
    case ProjectFileReveal::lastPack:
        return folders.revealExportFolder(project);
    case ProjectFileReveal::exportFolder:
        return folders.revealBookmark(project->outputBookmark);
    case ProjectFileReveal::projectCache:
        return folders.revealCacheFolder(project, true);
    }
}

void AudioDesk::revealStem(bool instrumental) {
    if (const QuillmarkProject* project = state_.selectedProject())
        state_.folders().revealStem(instrumental, project);
}

void AudioDesk::stopPlayers() {
    // Each player is paused and its playing flag cleared, so the cards show them stopped.
    for (ClipPlayerController* player : {vocals_.get(), instrumental_.get()}) {
        player->player().pause();
        player->setPlaying(false);
    }
}

void AudioDesk::hideEvent(QHideEvent* event) {
    // The base handler runs first, then playback stops.
    QScrollArea::hideEvent(event);
    // Leaving the tab, or the window going, stops the stems sounding on.
    stopPlayers();
}

void AudioDesk::changeEvent(QEvent* event) {
    // Only an application-wide palette change recolours the background.
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyColours();
    QScrollArea::changeEvent(event);
}

void AudioDesk::applyColours() {
    // The current palette is kept, with only Window replaced by the canvas colour, and applied to
    // both the viewport and the content.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StudioPalette::canvas());
    viewport()->setPalette(palette);
    widget()->setPalette(palette);
}

} // namespace quillmark
