#pragma once

// The "Audio" tab: a listening station for the two stems, each with its own
// player, the buttons that start a stem split (with or without a fresh
// transcription), and the inventory of every file the project uses or has
// made, each with its reveal. It follows the selected project; hiding it
// pauses both players.

#include <array>
#include <functional>
#include <memory>

#include <QScrollArea>

namespace quillmark {

class AppState;
class ClipPlayerController;
class ProjectFileRowView;
class StemCard;
class StudioGhostButton;
class StudioPrimaryButton;
struct ProjectFileRow;

class AudioDesk : public QScrollArea {
    Q_OBJECT

  public:
    using PlayerFactory = std::function<std::unique_ptr<ClipPlayerController>()>;

    // `makePlayer` makes each of the two players (the desktop's by default).
    explicit AudioDesk(AppState& state, PlayerFactory makePlayer = {}, QWidget* parent = nullptr);
    ~AudioDesk() override;

    ClipPlayerController& vocals() { return *vocals_; }
    ClipPlayerController& instrumental() { return *instrumental_; }
    StemCard& vocalsCard() { return *vocalsCard_; }
    StemCard& instrumentalCard() { return *instrumentalCard_; }
    StudioPrimaryButton& splitButton() { return *split_; }
    StudioGhostButton& splitWithLyricsButton() { return *splitWithLyrics_; }
    const std::array<ProjectFileRowView*, 9>& rows() const { return rows_; }

    // Pauses both players; nothing is unloaded.
    void stopPlayers();

  protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void follow();
    void reveal(const ProjectFileRow& row);
    void revealStem(bool instrumental);
    void applyColours();

    AppState& state_;
    std::unique_ptr<ClipPlayerController> vocals_;
    std::unique_ptr<ClipPlayerController> instrumental_;
    StemCard* vocalsCard_;
    StemCard* instrumentalCard_;
    StudioPrimaryButton* split_;
    StudioGhostButton* splitWithLyrics_;
    std::array<ProjectFileRowView*, 9> rows_{};
};

} // namespace quillmark
