/*
 * Declares the Export settings card, a SettingsCard whose widgets mirror AppState's library
 * folders, the selected project's cache and folder names, and the export options. Getters expose
 * each widget, with the pack-folder fields looked up by PackFolder.
 */
#pragma once

// The Export card: the default export folder, the default pack-folder names,
// the app cache, the selected project's cache and folder names, the still
// format, the still upscale and the proof gallery defaults.

#include <map>

#include <QWidget>

#include "model/PackFolder.h"
#include "ui/sheets/SettingsBlocks.h"

class QComboBox;

namespace quillmark {

class AppState;
class ProofExportControls;
class StudioGhostButton;
class StudioText;
class UpscaleStrengthControl;

class ExportSettingsCard : public SettingsCard {
    Q_OBJECT

  public:
    explicit ExportSettingsCard(AppState& state, QWidget* parent = nullptr);

    StudioText* exportFolderText() const { return exportFolder_; }
    // map::at throws std::out_of_range for a folder without a field; fields exist only for the
    // folders the card builds.
    SheetTextField* defaultFolderField(PackFolder folder) const { return defaultFields_.at(folder); }
    StudioText* appCacheText() const { return appCache_; }
    StudioGhostButton* appCacheDefaultButton() const { return appCacheDefault_; }
    QWidget* projectBlock() const { return projectBlock_; }
    StudioText* projectCacheText() const { return projectCache_; }
    StudioGhostButton* inheritCacheButton() const { return inheritCache_; }
    // Same lookup for the project block's fields; they exist even while that block is hidden.
    SheetTextField* projectFolderField(PackFolder folder) const { return projectFields_.at(folder); }
    QComboBox* stillFormatPicker() const { return stillFormat_; }
    UpscaleStrengthControl* upscaleControl() const { return upscale_; }
    ProofExportControls* proofControls() const { return proofs_; }

  private:
    // Each refresh rewrites one part of the card from the model; the constructor connects them to
    // AppState's signals and calls each once.
    void refreshLibrary();
    void refreshProject();
    void refreshOptions();

    AppState& state_;
    // Set in the constructor. The widgets are Qt children of the card and are deleted with it.
    StudioText* exportFolder_;
    std::map<PackFolder, SheetTextField*> defaultFields_;
    StudioText* appCache_;
    StudioGhostButton* appCacheDefault_;
    QWidget* projectBlock_;
    StudioText* projectCache_;
    StudioGhostButton* inheritCache_;
    std::map<PackFolder, SheetTextField*> projectFields_;
    QComboBox* stillFormat_;
    UpscaleStrengthControl* upscale_;
    ProofExportControls* proofs_;
};

} // namespace quillmark
