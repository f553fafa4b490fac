/*
 * Builds the Export settings card and keeps it in step with AppState in both directions. The
 * constructor lays out the blocks in turn: the default export folder, the library's default
 * pack-folder names, the app cache, the selected project's cache and folder names, then the still
 * format, upscale and proof controls. Folder edits go to FolderActions or to the selected project.
 * Option edits copy the model's ExportOptions, change one field and write the copy back.
 * AppState's change signals drive three refresh methods (library, project, options), which rewrite
 * the widgets from the model; all three also run once at the end of construction, so the card
 * opens showing current values.
 */
#include "ui/sheets/ExportSettingsCard.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/AppState.h"
#include "app/folders/FolderActions.h"
#include "platform/system/XdgFolders.h"
#include "ui/kit/ProofExportControls.h"
#include "ui/kit/StudioGhostButton.h"
#include "ui/kit/StudioPalette.h"
#include "ui/kit/StudioText.h"
#include "ui/kit/UpscaleStrengthControl.h"
#include "ui/sheets/SettingsRules.h"
#include "ui/sheets/SheetLabels.h"

namespace quillmark {
namespace {

// The eight pack folders in display order. Both the library block and the project block build
// their fields from this array, so a folder absent here has no entry in either map, and the
// header's map::at getters would throw for it.
constexpr std::array packFolders{PackFolder::heroes,   PackFolder::stills,    PackFolder::clips,
                                 PackFolder::delivery, PackFolder::verticals, PackFolder::stems,
                                 PackFolder::proofs,   PackFolder::print};

// Passes an explicit length, so the view need not be null-terminated.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Name shown in the card's detail text. It falls back to "Videos" when moviesFolder gives nothing
// or the path has no last component.
QString videosFolderName() {
    const auto folder = moviesFolder();
    return folder && !folder->filename().empty() ? QString::fromStdString(folder->filename().string())
                                                 : QStringLiteral("Videos");
}

// Each call makes a new row layout; callers add a trailing stretch so the buttons sit at the left.
QHBoxLayout* buttonRow() {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    return row;
}

// A divider that takes the card outline colour in either appearance.
class CardRule : public QWidget {
  public:
    // One pixel tall; the layout decides the width.
    explicit CardRule(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

  protected:
    // The palette colour is read on every paint, so a change of appearance shows on the next
    // repaint without rebuilding the rule.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), StudioPalette::rule()); }
};

} // namespace

// The title and detail come from the shared settings rules. The detail gets the movies folder
// name, read once here; a later change of that folder does not update it.
ExportSettingsCard::ExportSettingsCard(AppState& state, QWidget* parent)
    : SettingsCard(qt(settingsSectionTitle(SettingsSection::exportDefaults)),
                   QString::fromStdString(
                       settingsCardDetail(SettingsSection::exportDefaults, videosFolderName().toStdString())),
                   parent),
      state_(state) {
    content()->setSpacing(16);
    // The button lambdas capture this reference, so the object behind it must stay alive as long
    // as the buttons do.
    FolderActions& folders = state_.folders();

    // 1. Default export folder.
    auto* exportBlock = new QVBoxLayout;
    exportBlock->setSpacing(8);
    exportBlock->addWidget(settingsGroupTitle(QStringLiteral("Default export folder"), this));
    // Empty for now; refreshLibrary fills it at the end of the constructor.
    exportFolder_ = settingsValue(QString(), false, this);
    exportBlock->addWidget(exportFolder_);
    QHBoxLayout* exportButtons = buttonRow();
    exportButtons->addWidget(new StudioGhostButton(
        QStringLiteral("Choose\u2026"), [&folders] { folders.chooseDefaultExportFolder(); }, this));
    exportButtons->addWidget(new StudioGhostButton(
        QStringLiteral("Use default"), [&folders] { folders.useDefaultExportFolder(); }, this));
    exportButtons->addStretch(1);
    exportBlock->addLayout(exportButtons);
    content()->addLayout(exportBlock);

    // 2. Default pack folders: each keystroke is written to the library file.
    auto* defaultsBlock = new QVBoxLayout;
    defaultsBlock->setSpacing(10);
    defaultsBlock->addWidget(settingsGroupTitle(QStringLiteral("Default pack folders"), this));
    // One field per pack folder. Its callback captures the folder by value, so each field writes
    // only its own folder's library name through FolderActions, on every keystroke.
    for (const PackFolder folder : packFolders) {
        const QString label = qt(packFolderLabel(folder));
        SheetTextField* field = settingsTextField(
            label,
            [&folders, folder](const QString& text) {
                folders.setLibraryFolderName(text.toStdString(), folder);
            },
            this);
        // Kept by folder so refreshLibrary can push the model's names back and defaultFolderField
        // can return the field.
        defaultFields_[folder] = field;
        defaultsBlock->addWidget(settingsLabeledRow(label, field, this));
    }
    defaultsBlock->addWidget(
        settingsNote(QStringLiteral("Used when a project does not set its own folder names."), this));
    content()->addLayout(defaultsBlock);

    // 3. App cache.
    auto* cacheBlock = new QVBoxLayout;
    cacheBlock->setSpacing(8);
    cacheBlock->addWidget(settingsGroupTitle(QStringLiteral("App cache"), this));
    appCache_ = settingsValue(QString(), false, this);
    cacheBlock->addWidget(appCache_);
    QHBoxLayout* cacheButtons = buttonRow();
    cacheButtons->addWidget(new StudioGhostButton(
        QStringLiteral("Choose\u2026"), [&folders] { folders.chooseAppCacheFolder(); }, this));
    cacheButtons->addWidget(new StudioGhostButton(
        QStringLiteral("Reveal"), [&folders] { folders.revealCacheFolder(nullptr, false); }, this));
    // Kept as a member because refreshLibrary shows it only while the library holds a cache
    // bookmark.
    appCacheDefault_ = new StudioGhostButton(
        QStringLiteral("Use default"), [&folders] { folders.useDefaultAppCache(); }, this);
    cacheButtons->addWidget(appCacheDefault_);
    cacheButtons->addStretch(1);
    cacheBlock->addLayout(cacheButtons);
    cacheBlock->addWidget(
        settingsNote(QStringLiteral("Thumbnails and preview clips. Projects can override this."), this));
    content()->addLayout(cacheBlock);

    // 4. This project: its folder names are saved once typing rests.
    projectBlock_ = new QWidget(this);
    auto* projectColumn = new QVBoxLayout(projectBlock_);
    projectColumn->setContentsMargins(0, 0, 0, 0);
    projectColumn->setSpacing(10);
    projectColumn->addWidget(settingsGroupTitle(QStringLiteral("This project"), projectBlock_));
    projectCache_ = settingsValue(QString(), true, projectBlock_);
    projectColumn->addWidget(projectCache_);
    QHBoxLayout* projectButtons = buttonRow();
    projectButtons->addWidget(new StudioGhostButton(
        QStringLiteral("Choose cache\u2026"), [&folders] { folders.chooseProjectCacheFolder(); },
        projectBlock_));
    inheritCache_ = new StudioGhostButton(
        QStringLiteral("Inherit app cache"), [&folders] { folders.useDefaultProjectCache(); }, projectBlock_);
    projectButtons->addWidget(inheritCache_);
    projectButtons->addStretch(1);
    projectColumn->addLayout(projectButtons);
    // These fields carry no label of their own; the row supplies it. Each callback goes through
    // state_.updateSelectedProject with an edit that sets this folder's name on the project it is
    // given.
    for (const PackFolder folder : packFolders) {
        SheetTextField* field = settingsTextField(
            QString(),
            [this, folder](const QString& text) {
                state_.updateSelectedProject(
                    [&](QuillmarkProject& project) { project.setFolderName(text.toStdString(), folder); });
            },
            projectBlock_);
        projectFields_[folder] = field;
        projectColumn->addWidget(settingsLabeledRow(qt(packFolderLabel(folder)), field, projectBlock_));
    }
    projectColumn->addWidget(
        settingsNote(QStringLiteral("Blank project folders inherit the app defaults above."), projectBlock_));
    content()->addWidget(projectBlock_);

    // 5–8. The rule, then the export defaults.
    content()->addWidget(new CardRule(this));
    stillFormat_ = new QComboBox(this);
    stillFormat_->setAccessibleName(QStringLiteral("Still format"));
    stillFormat_->addItem(QStringLiteral("JPEG"), static_cast<int>(StillFormat::jpeg));
    stillFormat_->addItem(QStringLiteral("PNG"), static_cast<int>(StillFormat::png));
    stillFormat_->setMaximumWidth(280 - 124);
    content()->addWidget(settingsLabeledRow(QStringLiteral("Still format"), stillFormat_, this));
    // activated fires only for user choices, not for setCurrentIndex, so writing the model here
    // does not loop back through refreshOptions.
    connect(stillFormat_, &QComboBox::activated, this, [this](int index) {
        // Copy, change one field, write back: the other fields keep whatever the model holds at
        // that moment.
        ExportOptions options = state_.exportOptions();
        options.stillFormat = static_cast<StillFormat>(stillFormat_->itemData(index).toInt());
        state_.setExportOptions(options);
    });

    // Used only to seed the upscale and proof controls; refreshOptions sets them again at the end
    // of construction.
    const ExportOptions& options = state_.exportOptions();
    upscale_ = new UpscaleStrengthControl(options.stillUpscale, options.upscaleIntensity, true, this);
    content()->addWidget(upscale_);
    connect(upscale_, &UpscaleStrengthControl::engineEdited, this, [this](StillUpscale engine) {
        ExportOptions edited = state_.exportOptions();
        edited.stillUpscale = engine;
        state_.setExportOptions(edited);
    });
    connect(upscale_, &UpscaleStrengthControl::intensityEdited, this, [this](double intensity) {
        ExportOptions edited = state_.exportOptions();
        edited.upscaleIntensity = intensity;
        state_.setExportOptions(edited);
    });

    proofs_ = new ProofExportControls(options.includeProofs, QString::fromStdString(options.watermarkText),
                                      options.watermarkOpacity, this);
    content()->addWidget(proofs_);
    connect(proofs_, &ProofExportControls::includeProofsEdited, this, [this](bool on) {
        ExportOptions edited = state_.exportOptions();
        edited.includeProofs = on;
        state_.setExportOptions(edited);
    });
    connect(proofs_, &ProofExportControls::watermarkTextEdited, this, [this](const QString& text) {
        ExportOptions edited = state_.exportOptions();
        edited.watermarkText = text.toStdString();
        state_.setExportOptions(edited);
    });
    connect(proofs_, &ProofExportControls::watermarkOpacityEdited, this, [this](double opacity) {
        ExportOptions edited = state_.exportOptions();
        edited.watermarkOpacity = opacity;
        state_.setExportOptions(edited);
    });

    // refreshProject reads library folder names for its placeholders, so a library change
    // refreshes both parts.
    connect(&state_, &AppState::libraryChanged, this, [this] {
        refreshLibrary();
        refreshProject();
    });
    connect(&state_, &AppState::exportOptionsChanged, this, &ExportSettingsCard::refreshOptions);
    connect(&state_, &AppState::selectionChanged, this, &ExportSettingsCard::refreshProject);
    connect(&state_, &AppState::projectListChanged, this, &ExportSettingsCard::refreshProject);
    // Changes to projects other than the selected one are ignored, since only the selected one is
    // shown.
    connect(&state_, &AppState::projectChanged, this, [this](const Uuid& id) {
        if (state_.selectedProjectID() == id)
            refreshProject();
    });
    // Initial fill from the model, before any signal has fired.
    refreshLibrary();
    refreshProject();
    refreshOptions();
}

// Rewrites the library part of the card from state_.library(): the export folder name, every
// default pack-folder field (through showModelText), and the app cache line. The cache line is
// built from the cache folder passed through tildePath with the home folder.
void ExportSettingsCard::refreshLibrary() {
    const LibraryLocations& library = state_.library();
    exportFolder_->setText(QString::fromStdString(exportFolderName(library)));
    for (const auto& [folder, field] : defaultFields_)
        showModelText(field, QString::fromStdString(library.folderName(folder)));
    appCache_->setText(
        QString::fromStdString(appCacheName(library, tildePath(quillmarkCacheFolder(), homeFolder()))));
    // Use default is offered only while library.cacheBookmark holds a value.
    appCacheDefault_->setVisible(library.cacheBookmark.has_value());
}

// With no selected project, the block is hidden and nothing inside it is touched. Its widgets keep
// their last text until a project is selected and this runs again.
void ExportSettingsCard::refreshProject() {
    const QuillmarkProject* project = state_.selectedProject();
    projectBlock_->setVisible(project != nullptr);
    if (project == nullptr)
        return;
    projectCache_->setText(QString::fromStdString(projectCacheLine(*project)));
    // Inherit app cache shows only while the project holds its own cache bookmark.
    inheritCache_->setVisible(project->cacheBookmark.has_value());
    for (const auto& [folder, field] : projectFields_) {
        // The placeholder is the library default, so a blank project field shows the name it
        // inherits.
        field->setPlaceholderText(QString::fromStdString(state_.library().folderName(folder)));
        showModelText(field, QString::fromStdString(projectFolderName(*project, folder)));
    }
}

// Puts the model's export options back into the still format picker, the upscale control and the
// proof controls.
void ExportSettingsCard::refreshOptions() {
    const ExportOptions& options = state_.exportOptions();
    {
        // The blocker silences every signal of the picker while its index is set, not only
        // activated.
        const QSignalBlocker quiet(stillFormat_);
        // Index 1 is PNG and 0 is JPEG, matching the addItem order in the constructor; any other
        // format shows as JPEG.
        stillFormat_->setCurrentIndex(options.stillFormat == StillFormat::png ? 1 : 0);
    }
    upscale_->setEngine(options.stillUpscale);
    upscale_->setIntensity(options.upscaleIntensity);
    proofs_->setIncludeProofs(options.includeProofs);
    proofs_->setWatermarkText(QString::fromStdString(options.watermarkText));
    proofs_->setWatermarkOpacity(options.watermarkOpacity);
}

} // namespace quillmark
