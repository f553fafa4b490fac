#pragma once

// One card of the wall: the phone mock of a social version, its lyric line,
// its recipe, a note when another card shares the recipe, and Play/Pause,
// the keep tick and "Edit". Everything it shows comes from its inputs.

#include <functional>

#include <QWidget>

#include "ui/review/PhonePreview.h"

class QLabel;
class QMenu;

namespace quillmark {

class FreshBadge;
class PhoneBezel;
class StudioPlainButton;

class PhoneCard : public QWidget {
    Q_OBJECT

  public:
    static constexpr double phoneAspect = 6.0 / 11.0; // width ÷ height
    static constexpr const char* sharedRecipeNote =
        "Same recipe as another card — next Add versions skips this combo.";
    static constexpr const char* noLyricText = "No lyric on this cut";

    struct Inputs {
        PhonePreview::Inputs preview;
        bool sharedRecipe = false;
        std::function<void()> onPlay;
        std::function<void()> onKeep;
        std::function<void()> onEdit;
        // Fills the phone's context menu; unset: no context menu.
        std::function<void(QMenu&)> contextMenu;
    };

    PhoneCard(Inputs inputs, PosterLoader loader, QWidget* parent = nullptr);

    // The height of a card of this width with a one-line lyric and recipe
    // and no shared-recipe note: what the wall reserves for a card it has
    // not built yet.
    static int estimatedHeight(int width);

    void setInputs(Inputs inputs);
    void setCardWidth(int width);

    const SocialVersion& version() const { return inputs_.preview.version; }
    PhonePreview& preview() { return *preview_; }
    StudioPlainButton& playButton() { return *play_; }
    StudioPlainButton& keepButton() { return *keep_; }
    StudioPlainButton& editButton() { return *edit_; }
    QString lyricText() const;
    bool showsSharedRecipeNote() const;
    bool showsFreshBadge() const;

  private:
    void applyInputs();

    Inputs inputs_;
    QWidget* phone_;
    PhonePreview* preview_;
    PhoneBezel* bezel_;
    FreshBadge* badge_;
    StudioPlainButton* play_;
    QLabel* lyric_;
    QLabel* recipe_;
    QLabel* sharedNote_;
    StudioPlainButton* keep_;
    StudioPlainButton* edit_;
};

} // namespace quillmark
