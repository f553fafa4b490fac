#pragma once

// The clip library's whole-project actions: export every clip at full size
// (with or without the photos) and upscale every still with one of four
// choices, with the bulk upscale's progress and its Cancel while it runs.
// Follows the downloads, the Rescue state and the selected project.

#include <QWidget>

class QMenu;

namespace quillmark {

class AppState;
class StudioGhostButton;
class StudioPlainButton;
class UpscaleProgressBar;

class ClipLibraryExportButtons : public QWidget {
    Q_OBJECT

  public:
    explicit ClipLibraryExportButtons(AppState& model, QWidget* parent = nullptr);

    StudioGhostButton* exportVideosButton() const { return exportVideos_; }
    StudioGhostButton* exportVideosAndPhotosButton() const { return exportAll_; }
    StudioGhostButton* upscaleButton() const { return upscale_; }
    QMenu* upscaleMenu() const { return upscaleMenu_; }
    QWidget* progressRow() const { return progressRow_; }
    StudioPlainButton* cancelButton() const { return cancel_; }

  private:
    void refresh();

    AppState& model_;
    StudioGhostButton* exportVideos_;
    StudioGhostButton* exportAll_;
    StudioGhostButton* upscale_;
    QMenu* upscaleMenu_;
    QWidget* progressRow_;
    UpscaleProgressBar* progress_;
    StudioPlainButton* cancel_;
};

} // namespace quillmark
