#pragma once

// The card of one stem on the audio desk: its title, then, while the stem
// file is on disk, the stem's player well with Play/Pause, Reveal and the
// file's name, else the line that asks for a split. The well loads the whole
// file into the card's player each time it comes on screen.

#include <filesystem>
#include <functional>

#include "ui/player/DeskCardFrame.h"

namespace quillmark {

class ClipPlayerController;
class StudioGhostButton;
class StudioText;

class StemCard : public DeskCardFrame {
    Q_OBJECT

  public:
    StemCard(const QString& title, ClipPlayerController& player, std::function<void()> reveal,
             QWidget* parent = nullptr);

    // The stem file to show; an empty path is no file. Whether it exists is
    // looked up on every call.
    void setPath(const std::filesystem::path& path);
    bool showsPlayer() const { return exists_; }

    StudioGhostButton& playButton() { return *play_; }
    StudioGhostButton& revealButton() { return *reveal_; }
    QWidget& well() { return *well_; }
    const StudioText& fileName() const { return *fileName_; }
    const StudioText& missingText() const { return *missing_; }

  private:
    void loadIntoPlayer();
    void followPlayer();

    ClipPlayerController& player_;
    std::filesystem::path path_;
    bool exists_ = false;
    QWidget* well_;
    QWidget* controls_;
    StudioGhostButton* play_;
    StudioGhostButton* reveal_;
    StudioText* fileName_;
    StudioText* missing_;
};

} // namespace quillmark
