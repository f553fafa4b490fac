#pragma once

// The sheet behind "Export the pack…": where the pack lands, every export
// option of the pack, the share options, and the button that starts the
// export. It exports nothing itself: a refusal of the export stays in its
// footer and the sheet stays open; a started export closes it through the
// model. "Share pack…" closes it and opens the share sheet once it has gone.

#include <functional>
#include <map>

#include <QDialog>

#include "model/ExportOptions.h"

class QComboBox;
class QVBoxLayout;

namespace quillmark {

class AppState;
class ClipLibraryExportButtons;
class ExportFolderCard;
class ProofExportControls;
class RoleLabel;
class SharePackControls;
class SocialFormatPicker;
class StudioGhostButton;
class StudioPrimaryButton;
class StudioSheetHeading;
class StudioSwitch;
class StudioText;
class UpscaleStrengthControl;

class ExportSheet : public QDialog {
    Q_OBJECT

  public:
    // The switches of the options, by the field each one edits.
    enum class Option { includeMP4, includeGIF, includeContactSheet, includePrint, includeTranscript };

    explicit ExportSheet(AppState& state, QWidget* parent = nullptr);

    StudioSheetHeading* heading() const { return heading_; }
    ExportFolderCard* folderCard() const { return folderCard_; }
    QComboBox* stillFormatPicker() const { return stillFormat_; }
    // The clip library's full-size export buttons.
    ClipLibraryExportButtons* fullSizeButtons() const { return fullSizeButtons_; }
    StudioSwitch* optionSwitch(Option option) const { return switches_.at(option); }
    StudioText* printNote() const { return printNote_; }
    SocialFormatPicker* socialFormats() const { return social_; }
    UpscaleStrengthControl* upscale() const { return upscale_; }
    ProofExportControls* proofs() const { return proofs_; }
    SharePackControls* shareControls() const { return share_; }
    StudioText* superResCaption() const { return superRes_; }
    RoleLabel* statusLine() const { return status_; }
    StudioGhostButton* cancelButton() const { return cancel_; }
    StudioGhostButton* sharePackButton() const { return sharePack_; }
    StudioPrimaryButton* exportButton() const { return export_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void addSwitch(QVBoxLayout* column, Option option, const QString& title, bool ExportOptions::*field);
    void editOptions(const std::function<void(ExportOptions&)>& edit);
    void openShareSheet();
    void refreshOptions();
    void refreshProject();
    void refreshStatus();

    AppState& state_;
    StudioSheetHeading* heading_ = nullptr;
    ExportFolderCard* folderCard_ = nullptr;
    QComboBox* stillFormat_ = nullptr;
    ClipLibraryExportButtons* fullSizeButtons_ = nullptr;
    std::map<Option, StudioSwitch*> switches_;
    std::map<Option, bool ExportOptions::*> fields_;
    StudioText* printNote_ = nullptr;
    SocialFormatPicker* social_ = nullptr;
    UpscaleStrengthControl* upscale_ = nullptr;
    ProofExportControls* proofs_ = nullptr;
    SharePackControls* share_ = nullptr;
    StudioText* superRes_ = nullptr;
    RoleLabel* status_ = nullptr;
    StudioGhostButton* cancel_ = nullptr;
    StudioGhostButton* sharePack_ = nullptr;
    StudioPrimaryButton* export_ = nullptr;
};

} // namespace quillmark
