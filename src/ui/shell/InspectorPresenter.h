#pragma once

// Presents the window's item inspectors as window-modal sheets opened with
// open(): for now the clip inspector, on the clip the window inspects. Its
// previous and next walk the clips the filters keep, by start; its close, a
// dismissal and Escape end the inspection. Closing never stops the clip that
// plays: it goes on in the grid's card.

#include <optional>

#include <QDialog>
#include <QObject>
#include <QPointer>

#include "platform/foundation/Uuid.h"
#include "ui/player/MotionInspector.h"

class QWidget;

namespace quillmark {

class AppState;
class ClipPlaybackSession;
class KeyMonitors;

class InspectorPresenter : public QObject {
    Q_OBJECT

  public:
    static constexpr int clipSheetWidth = 960;
    static constexpr int clipSheetHeight = 720;

    // `window` is the widget whose window the sheets belong to.
    InspectorPresenter(AppState& state, ClipPlaybackSession& playback, KeyMonitors& keys, QWidget* window);

    // Opens the clip inspector on the clip (or moves it there) and gives the
    // clip the review focus.
    void inspectClip(const Uuid& id);
    // Ends the clip inspection; the sheet closes.
    void closeClip();
    const std::optional<Uuid>& inspectedMotionID() const { return inspectedMotionID_; }

    QDialog* clipSheet() const { return clipSheet_; }
    MotionInspector* clipInspector() const { return clipInspector_; }

  signals:
    void inspectedMotionChanged();

  private:
    void setInspectedMotion(std::optional<Uuid> id);
    void follow();
    void step(int direction);

    AppState& state_;
    ClipPlaybackSession& playback_;
    KeyMonitors& keys_;
    QWidget* window_;
    std::optional<Uuid> inspectedMotionID_;
    QPointer<QDialog> clipSheet_;
    QPointer<MotionInspector> clipInspector_;
};

} // namespace quillmark
