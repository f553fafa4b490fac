#pragma once

// The strip of song-section chips above the stage: a click sets the social
// range (In–Out) to that section, or clears it for "All"; the chip matching
// the current range is highlighted.

#include <vector>

#include <QWidget>

#include "ui/review/SocialViewActions.h"

class QHBoxLayout;

namespace quillmark {

class AppState;
class StudioPlainButton;
struct SongSection;

class SectionPickerBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char* note = "In–Out is what gets analyzed and what the wall builds.";

    SectionPickerBar(AppState& state, SocialViewActions actions, QWidget* parent = nullptr);

    void select(const SongSection& section);

    // The chips in order.
    const std::vector<StudioPlainButton*>& chips() const { return chips_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void refresh();

    AppState& state_;
    SocialViewActions actions_;
    QHBoxLayout* chipRow_;
    std::vector<StudioPlainButton*> chips_;
};

} // namespace quillmark
