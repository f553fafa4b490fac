#pragma once

// Presents the window's item inspectors as window-modal sheets opened with
// open(): the still inspector (or, while it fills the window, a layer raised
// over the whole window; one inspector moves between the two) and the clip
// inspector, as the window's review selection inspects them. Its previous and next walk the clips the filters
// keep, by start; its close, a dismissal and Escape end the inspection. Closing never stops the clip that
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
class FrameInspector;
class KeyMonitors;
class ReviewSelection;

class InspectorPresenter : public QObject {
    Q_OBJECT

  public:
    static constexpr int clipSheetWidth = 960;
    static constexpr int clipSheetHeight = 720;
    static constexpr int stillSheetWidth = 960;
    static constexpr int stillSheetHeight = 720;

    // `window` is the widget whose window the sheets belong to.
    InspectorPresenter(AppState& state, ReviewSelection& review, ClipPlaybackSession& playback,
                       KeyMonitors& keys, QWidget* window);

    // A card's "View larger": the clip is inspected, then focused.
    void inspectClip(const Uuid& id);
    // Ends the clip inspection; the sheet closes.
    void closeClip();

    QDialog* clipSheet() const { return clipSheet_; }
    // Whether `window` is one of the sheets presented here (the review keys
    // work in them as in the window).
    bool presents(const QWidget* window) const {
        return window != nullptr && (window == clipSheet_ || window == stillSheet_);
    }
    MotionInspector* clipInspector() const { return clipInspector_; }
    QDialog* stillSheet() const { return stillSheet_; }
    QWidget* stillLayer() const { return stillLayer_; }
    FrameInspector* stillInspector() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void followStill();
    void followClip();
    void step(int direction);
    void stepStill(int direction);
    void closeStillSheet();
    void closeStillLayer();
    FrameInspector* makeStillInspector();

    AppState& state_;
    ReviewSelection& review_;
    ClipPlaybackSession& playback_;
    KeyMonitors& keys_;
    QWidget* window_;
    QPointer<QDialog> clipSheet_;
    QPointer<MotionInspector> clipInspector_;
    QPointer<QDialog> stillSheet_;
    QPointer<QWidget> stillLayer_;
    QPointer<FrameInspector> stillInspector_;
};

} // namespace quillmark
