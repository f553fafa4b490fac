#pragma once

// The card of one lyric line: its start with the nudge buttons, the text
// field, the length stepper, "Play from here" and "Delete". The card is
// bound to a line by id and shows the line's stored values; every control
// calls one model operation, looking the line up again in the selected
// project. New values arrive in place, so a field being typed in keeps its
// focus and cursor.

#include <QLineEdit>

#include "model/Transcript.h"
#include "platform/foundation/Uuid.h"
#include "ui/player/DeskCardFrame.h"

namespace quillmark {

class AppState;
class LengthStepper;
class StudioPlainButton;
class StudioText;

class LyricLineCard : public DeskCardFrame {
    Q_OBJECT

  public:
    LyricLineCard(AppState& state, const TranscriptSegment& line, QWidget* parent = nullptr);

    const Uuid& lineID() const { return id_; }
    // Shows the stored values of the line; the field keeps its cursor when
    // its text is already the stored one.
    void showLine(const TranscriptSegment& line);

    QLineEdit& field() { return *field_; }
    LengthStepper& stepper() { return *stepper_; }
    StudioPlainButton& earlierButton() { return *earlier_; }
    StudioPlainButton& laterButton() { return *later_; }
    StudioPlainButton& deleteButton() { return *delete_; }
    StudioPlainButton& playButton() { return *play_; }
    const StudioText& startText() const { return *start_; }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // The line as the selected project holds it now; null when it is gone.
    const TranscriptSegment* storedLine() const;
    void nudge(int direction);
    void step(int direction);
    void playFromHere();
    void applyColours();

    AppState& state_;
    Uuid id_;
    StudioText* start_;
    StudioPlainButton* earlier_;
    StudioPlainButton* later_;
    QLineEdit* field_;
    LengthStepper* stepper_;
    StudioPlainButton* play_;
    StudioPlainButton* delete_;
};

} // namespace quillmark
