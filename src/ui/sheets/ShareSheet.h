#pragma once

// The sheet behind "Share pack…": the share options, then the buttons that
// write the Share folder of the last pack, copy its link, open its preview
// and show it in the file manager. It reports nothing itself: the actions
// write the status line. Only Cancel closes it.

#include <QDialog>

namespace quillmark {

class AppState;
class SharePackControls;
class StudioGhostButton;
class StudioPrimaryButton;

class ShareSheet : public QDialog {
    Q_OBJECT

  public:
    explicit ShareSheet(AppState& state, QWidget* parent = nullptr);

    SharePackControls* controls() const { return controls_; }
    StudioGhostButton* cancelButton() const { return cancel_; }
    StudioGhostButton* copyLinkButton() const { return copyLink_; }
    StudioGhostButton* revealButton() const { return reveal_; }
    StudioGhostButton* previewButton() const { return preview_; }
    StudioPrimaryButton* shareButton() const { return share_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();
    void applyColours();

    AppState& state_;
    SharePackControls* controls_ = nullptr;
    StudioGhostButton* cancel_ = nullptr;
    StudioGhostButton* copyLink_ = nullptr;
    StudioGhostButton* reveal_ = nullptr;
    StudioGhostButton* preview_ = nullptr;
    StudioPrimaryButton* share_ = nullptr;
};

} // namespace quillmark
