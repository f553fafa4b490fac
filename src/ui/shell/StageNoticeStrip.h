#pragma once

// The row under the stage's picture that shows the one notice of the moment
// (see StageNoticeRules.h): the interrupted-job banner with its button, or
// a plain centred note. It hides itself while there is nothing to say.

#include <QWidget>

namespace quillmark {

class AppState;
class InterruptedJobBanner;
class StudioText;

class StageNoticeStrip : public QWidget {
    Q_OBJECT

  public:
    explicit StageNoticeStrip(AppState& state, QWidget* parent = nullptr);

    // Null while the other style shows.
    InterruptedJobBanner* banner() const { return banner_; }
    StudioText* note() const { return note_; }

    void refresh();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppState& state_;
    InterruptedJobBanner* banner_ = nullptr;
    StudioText* note_ = nullptr;
};

} // namespace quillmark
